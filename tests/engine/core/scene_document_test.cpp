// Scene documents: nodes, typed properties, references, templates and the
// errors that name where a document went wrong.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/HeadlessRuntime.h"
#include "engine/core/SceneDocument.h"

using Engine::GameObject;
using Engine::Ref;
using Engine::SceneDocument;
using Engine::SceneDocumentError;

namespace {

struct Paint {
    std::string name;
    glm::vec4 color{0.0f};
};

// Records what it was given and what it saw when it woke.
class Probe : public Engine::Component {
public:
    // The starting values differ from those DOC gives the Player's Probe, so a property that was
    // not applied shows up in the test.
    float speed = 0;
    int count = 0;
    bool on = false;
    std::string label;
    glm::vec2 size{0.0f};
    glm::vec3 offset{0.0f};
    glm::vec4 tint{0.0f};
    std::vector<std::string> names;
    Ref<GameObject> target;
    // Written in a document as a node path, like a GameObject reference, but resolved to the Probe
    // on that node; a node without one is an error.
    Ref<Probe> peer;
    std::vector<Ref<GameObject>> group;
    std::shared_ptr<Paint> paint;

    bool targetAtAwake = false;
    // No real child count is -1, so an Awake that did not run can be told from one that saw no
    // children.
    int childrenAtAwake = -1;

protected:
    // Takes a snapshot instead of leaving it to the test, since the finished tree would hide an
    // Awake that ran too early.
    void Awake() override {
        targetAtAwake = static_cast<bool>(target);
        childrenAtAwake = gameObject().transform().ChildCount();
    }
};

// Has no properties. It also gives the error cases a node that has a component, though no Probe
// for a peer reference to find.
class Marker : public Engine::Component {};

std::shared_ptr<Engine::ComponentFactory> Factory() {
    auto f = std::make_shared<Engine::ComponentFactory>();
    // With member pointers the field's type decides which JSON is accepted, so "fast" for the
    // float speed is refused with "expected a number". Paint takes a function instead, because its
    // value is a name to look up among the document's paints.
    f->Register<Probe>("Probe")
        .Property("speed", &Probe::speed)
        .Property("count", &Probe::count)
        .Property("on", &Probe::on)
        .Property("label", &Probe::label)
        .Property("size", &Probe::size)
        .Property("offset", &Probe::offset)
        .Property("tint", &Probe::tint)
        .Property("names", &Probe::names)
        .Property("target", &Probe::target)
        .Property("peer", &Probe::peer)
        .Property("group", &Probe::group)
        .Property("paint", [](Probe& p, const Engine::PropertyValue& v) { p.paint = v.Resource<Paint>("paints"); });
    f->Register<Marker>("Marker");
    // Receives the entry's name and its JSON value. It makes a new Paint per call; the template
    // test relies on that when it compares the pointers of two instances.
    f->RegisterResource("paints", [](const std::string& name, const Engine::PropertyValue& v) {
        return std::make_shared<Paint>(Paint{name, v.Field("color").Color()});
    });
    return f;
}

// With reach at 0.25, Corner's position reads as (-0.25, 0.25, 0). Player points into the tree of
// Board, a different root. Spare changes the name and position and takes the rest from Dart, whose
// target path "Dart/Tip" starts at the template's own root name and has to hold in an instance
// called Spare as well.
const char* const DOC = R"({
  "values": {"reach": 0.25},
  "paints": {"Red": {"color": [1, 0, 0]}},
  "nodes": [
    {"name": "Board", "transform": {"position": [0, 1, 2], "rotation": [0, 0, 90], "scale": [2, 2, 2]},
     "components": [{"type": "Marker"}],
     "children": [{"name": "Corner", "transform": {"position": ["-$reach", "$reach", 0]},
                   "components": [{"type": "Probe", "properties": {"label": "corner"}}]},
                  {"name": "Hidden", "active": false}]},
    {"name": "Player",
     "components": [{"type": "Probe", "properties": {
        "speed": 2.5, "count": 3, "on": true, "label": "p1", "size": [1, 2], "offset": [1, 2, 3],
        "tint": [0.5, 0.25, 1], "names": ["a", "b"], "target": "Board/Corner", "peer": "Board/Corner",
        "group": ["Board", "Board/Corner"], "paint": "Red"}}],
     "children": [{"name": "Hand"}]}
  ],
  "templates": {
    "Dart": {"name": "Dart", "components": [{"type": "Probe", "properties": {"target": "Dart/Tip", "paint": "Red"}}],
             "children": [{"name": "Tip"}]},
    "Spare": {"name": "Spare", "template": "Dart", "transform": {"position": [0, 0, -1]}}
  }
})";

class SceneDocumentTest : public ::testing::Test {
protected:
    Engine::HeadlessRuntime rt;
    std::shared_ptr<Engine::ComponentFactory> factory = Factory();

    // The name "test.json" is a label for error messages; no file is read. The parsed document is
    // a temporary, while the returned roots live on in the scene. Passing the runtime's templates
    // lets nodes use ones registered earlier.
    std::vector<GameObject*> Build(const std::string& text) {
        return SceneDocument::Parse(text, "test.json").Build(rt.GetScene(), *factory, &rt.Templates());
    }
    // The message of the error building `text` throws.
    std::string ErrorOf(const std::string& text) {
        try {
            Build(text);
        } catch (const SceneDocumentError& e) {
            return e.what();
        }
        // Matches none of the expected messages, so a document that wrongly builds fails the
        // comparison with readable text.
        return "(no error)";
    }
};

}  // namespace

TEST_F(SceneDocumentTest, BuildsNodesWithTransformsTypedPropertiesAndReferences) {
    const auto roots = Build(DOC);
    ASSERT_EQ(roots.size(), 2u);
    GameObject& board = *roots[0];
    EXPECT_EQ(board.Name(), "Board");
    EXPECT_EQ(board.transform().LocalPosition(), glm::vec3(0, 1, 2));
    // Angles are in degrees and get a small tolerance, unlike position and scale, which must match
    // exactly.
    EXPECT_NEAR(board.transform().LocalEulerAngles().z, 90.0f, 1e-4f);
    EXPECT_EQ(board.transform().LocalScale(), glm::vec3(2));
    EXPECT_NE(board.GetComponent<Marker>(), nullptr);
    GameObject* corner = board.FindChild("Corner");
    ASSERT_NE(corner, nullptr);
    EXPECT_EQ(corner->transform().LocalPosition(), glm::vec3(-0.25f, 0.25f, 0)) << "named values, with a sign";
    EXPECT_FALSE(board.FindChild("Hidden")->ActiveSelf());

    const Probe& p = *roots[1]->GetComponent<Probe>();
    EXPECT_FLOAT_EQ(p.speed, 2.5f);
    EXPECT_EQ(p.count, 3);
    EXPECT_TRUE(p.on);
    EXPECT_EQ(p.label, "p1");
    EXPECT_EQ(p.size, glm::vec2(1, 2));
    EXPECT_EQ(p.offset, glm::vec3(1, 2, 3));
    EXPECT_EQ(p.tint, glm::vec4(0.5f, 0.25f, 1, 1)) << "a colour without alpha is opaque";
    EXPECT_EQ(p.names, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(p.target.Get(), corner);
    EXPECT_EQ(p.peer.Get(), corner->GetComponent<Probe>());
    ASSERT_EQ(p.group.size(), 2u);
    EXPECT_EQ(p.group[0].Get(), &board);
    ASSERT_NE(p.paint, nullptr);
    EXPECT_EQ(p.paint->name, "Red");
    EXPECT_EQ(p.paint->color, glm::vec4(1, 0, 0, 1));
    // Components wake once the whole tree and its references are in place.
    EXPECT_TRUE(p.targetAtAwake);
    // The one child is Hand; 0 here would mean that Awake ran before the children were built.
    EXPECT_EQ(p.childrenAtAwake, 1);
    // Player has no "active" key, so this is the default.
    EXPECT_TRUE(roots[1]->ActiveSelf());
}

TEST_F(SceneDocumentTest, TemplatesAreBuiltByNameEachWithItsOwnResources) {
    const SceneDocument doc = SceneDocument::Parse(DOC, "test.json");
    doc.RegisterTemplates(rt.Templates(), factory);
    GameObject* a = rt.Templates().Instantiate("Dart", rt.GetScene());
    GameObject* b = rt.Templates().Instantiate("Spare", rt.GetScene());
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    const Probe& pa = *a->GetComponent<Probe>();
    const Probe& pb = *b->GetComponent<Probe>();
    EXPECT_EQ(pa.target.Get(), a->FindChild("Tip")) << "a reference inside the template finds its own instance";
    EXPECT_EQ(b->Name(), "Spare");
    EXPECT_EQ(pb.target.Get(), b->FindChild("Tip")) << "a template built on another keeps its parts";
    EXPECT_EQ(b->transform().LocalPosition(), glm::vec3(0, 0, -1));
    EXPECT_NE(pa.paint, pb.paint) << "every instance makes its own resources";

    // A scene node can start from a template, too.
    const auto roots = Build(R"({"nodes": [{"name": "Mine", "template": "Dart"}]})");
    // The node's own name wins over the template's. This document has neither templates nor
    // paints, so Dart and its Red come from the document registered above.
    EXPECT_EQ(roots[0]->Name(), "Mine");
    EXPECT_NE(roots[0]->GetComponent<Probe>(), nullptr);
}

TEST_F(SceneDocumentTest, ErrorsNameTheFileTheNodePathAndTheProperty) {
    struct Case {
        const char* doc;
        const char* message;
    };
    // The order is file, node path, then property; a nameless node at the top level gets a
    // placeholder path. "$missing" names no value and ends as the type error of the property. In
    // the peer case A may refer to itself, so the error falls on B, whose target C has a Marker
    // but no Probe.
    const Case cases[] = {
        {R"({"nodes": [{"name": "A", "children": [{"name": "B", "components": [{"type": "Probe",
            "properties": {"target": "A/Nowhere"}}]}]}]})",
         "test.json: A/B: Probe.target: no node \"A/Nowhere\""},
        {R"({"nodes": [{"name": "A", "components": [{"type": "Probe", "properties": {"speed": "fast"}}]}]})",
         "test.json: A: Probe.speed: expected a number"},
        {R"({"nodes": [{"name": "A", "components": [{"type": "Probe", "properties": {"colour": [1, 0, 0]}}]}]})",
         "test.json: A: Probe.colour: Probe has no property \"colour\""},
        {R"({"nodes": [{"name": "A", "components": [{"type": "Rocket"}]}]})",
         "test.json: A: unknown component type \"Rocket\""},
        {R"({"nodes": [{"name": "A", "components": [{"type": "Probe", "properties": {"peer": "A"}}]},
                       {"name": "B", "components": [{"type": "Probe", "properties": {"peer": "C"}}]},
                       {"name": "C", "components": [{"type": "Marker"}]}]})",
         "test.json: B: Probe.peer: \"C\" has no component"},
        {R"({"nodes": [{"name": "A", "components": [{"type": "Probe", "properties": {"paint": "Blue"}}]}]})",
         "test.json: A: Probe.paint: no entry \"Blue\" in \"paints\""},
        {R"({"nodes": [{"name": "A", "template": "Ghost"}]})", "test.json: A: template: no template \"Ghost\""},
        {R"({"nodes": [{"name": "A", "transform": {"position": [1, 2]}}]})",
         "test.json: A: transform.position: expected [x, y, z]"},
        {R"({"nodes": [{"components": []}]})", "test.json: <top>: a node needs a \"name\""},
        {R"({"nodes": [{"name": "A", "components": [{"type": "Probe", "properties": {"speed": "$missing"}}]}]})",
         "test.json: A: Probe.speed: expected a number"},
        {R"({"nodes": [)", "test.json: not valid JSON"},
        {R"({"nodes": {}})", "test.json: \"nodes\" must be a list"},
    };
    for (const Case& c : cases) {
        const std::string error = ErrorOf(c.doc);
        // rfind from position 0 returns 0 exactly when the error starts with the message, so
        // further detail after it, such as that of a JSON parser, is allowed.
        EXPECT_EQ(error.rfind(c.message, 0), 0u) << "got: " << error;
    }
}

TEST_F(SceneDocumentTest, AFailedBuildLeavesNothingInTheScene) {
    // A is valid and comes first, so a build that gave up at B without clearing up would leave A's
    // Probe for the search to find.
    ErrorOf(R"({"nodes": [{"name": "A", "components": [{"type": "Probe"}]},
                          {"name": "B", "components": [{"type": "Probe", "properties": {"peer": "Nowhere"}}]}]})");
    EXPECT_EQ(rt.GetScene().FindObjectOfType<Probe>(true), nullptr);
}

TEST_F(SceneDocumentTest, ALoopOfTemplatesIsAnErrorNotAHang) {
    const std::string error = ErrorOf(R"({"templates": {"A": {"name": "A", "template": "B"},
                                                         "B": {"name": "B", "template": "A"}},
                                         "nodes": [{"name": "X", "template": "A"}]})");
    EXPECT_NE(error.find("templates nest too deep"), std::string::npos) << error;
}

TEST_F(SceneDocumentTest, ValuesAndMissingDocuments) {
    const SceneDocument doc = SceneDocument::Parse(DOC, "test.json");
    EXPECT_FLOAT_EQ(doc.Value("reach"), 0.25f);
    // A property name in DOC but no entry under "values", so it throws instead of giving 0.
    EXPECT_THROW(doc.Value("speed"), SceneDocumentError);
    try {
        SceneDocument::Load(rt.GetResources(), "scenes/nothing-here.json");
        ADD_FAILURE() << "a missing document loads";
    } catch (const SceneDocumentError& e) {
        EXPECT_NE(std::string(e.what()).find("scenes/nothing-here.json"), std::string::npos);
    }
}
