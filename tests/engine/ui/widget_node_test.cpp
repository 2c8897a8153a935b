// Widgets in scene documents: a node's widget joins its ancestor's, follows
// its object's activity (keeping what its screen hid by hand) and goes with
// it; mistakes name the file, node and field.
#include <gtest/gtest.h>

#include "engine/core/ComponentFactory.h"
#include "engine/core/HeadlessRuntime.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneDocument.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScrollArea.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiCanvas.h"
#include "engine/ui/WidgetNode.h"

using namespace Engine;
using Engine::Ui::WidgetNode;

namespace {

// GoogleTest constructs the fixture anew for each test, so the runtime, its scene and the factory
// start empty, and objects or widgets built by one test cannot show up in another.
class WidgetNodes : public ::testing::Test {
protected:
    // Build hands this factory to the document, so widget nodes have to be registered before the
    // first document is built; doing it in the constructor settles that order for the tests below.
    WidgetNodes() { Ui::RegisterWidgetNodes(factory); }
    // Returns the first root; at(0) throws when a document yields none, so a bad document fails
    // the test instead of giving a stray reference. No file is read: "screen.json" is just the
    // name that errors are expected to quote.
    GameObject& Build(const std::string& json) {
        auto roots = SceneDocument::Parse(json, "screen.json").Build(rt.GetScene(), factory, nullptr);
        return *roots.at(0);
    }
    HeadlessRuntime rt;
    ComponentFactory factory;
};

// "$gap" refers to the entry under "values", so the row's font size becomes 8. In "set", a key
// names a node below the template's root and the empty key means that root itself: the caption
// changes from "ok" to "yes" and the corner radius from 28 to 12.
const char* SCREEN = R"({ "values": { "gap": 8 },
  "templates": { "Pill": { "name": "Pill", "widget": { "type": "Button", "properties": { "cornerRadius": 28 } },
                           "children": [ { "name": "caption", "widget": { "type": "Text", "properties": { "text": "ok" } } } ] } },
  "nodes": [ { "name": "ui", "canvas": { "sortingOrder": 3 }, "children": [
    { "name": "list", "widget": { "type": "ScrollArea" }, "children": [
      { "name": "row", "widget": { "type": "Text", "properties": { "text": "hi", "fontSize": "$gap", "color": "#F5C542" } } } ] },
    { "name": "yes", "template": "Pill", "set": { "caption": { "text": "yes" }, "": { "cornerRadius": 12 } } },
    { "name": "hidden", "active": false, "widget": { "type": "Text" } } ] } ] })";

TEST_F(WidgetNodes, NodesBuildTheWidgetTreeTheirObjectsDescribe) {
    GameObject& ui = Build(SCREEN);
    auto* canvas = ui.GetComponent<Ui::UiCanvas>();
    ASSERT_NE(canvas, nullptr);
    EXPECT_EQ(canvas->sortingOrder, 3);
    auto* list = WidgetNode::Of<Ui::ScrollArea>(*ui.FindChild("list"));
    auto* row = WidgetNode::Of<Ui::Text>(*ui.FindChild("list/row"));
    ASSERT_TRUE(list && row);
    EXPECT_EQ(row->Parent(), &list->Content()) << "a scroll area's children scroll";
    EXPECT_EQ(row->fontSize, 8);
    // Each pair of hex digits is one channel over 255, so F5 gives 245 / 255, about 0.96. The
    // document writes no alpha pair, and the colour must then be opaque.
    EXPECT_EQ(row->color, glm::vec4(0xF5, 0xC5, 0x42, 0xFF) / 255.0f);

    auto* yes = WidgetNode::Of<Ui::Button>(*ui.FindChild("yes"));
    ASSERT_NE(yes, nullptr);
    EXPECT_EQ(yes->Name(), "yes");
    EXPECT_EQ(yes->cornerRadius, 12);
    EXPECT_EQ(WidgetNode::Of<Ui::Text>(*ui.FindChild("yes/caption"))->GetText(), "yes");
    // No object between this one and the canvas has a widget, so its parent is the canvas root.
    EXPECT_EQ(yes->Parent(), &canvas->GetCanvas().Root());
}

TEST_F(WidgetNodes, AWidgetShowsWhileItsObjectIsActiveAndGoesWithIt) {
    GameObject& ui = Build(SCREEN);
    GameObject& hidden = *ui.FindChild("hidden");
    Ui::Widget* w = WidgetNode::Of(hidden);
    EXPECT_FALSE(w->active);
    hidden.SetActive(true);
    EXPECT_TRUE(w->active);
    ui.SetActive(false);
    // The object switched off is two levels above the row, hence the question to the whole tree
    // and not to the row's own flag.
    EXPECT_FALSE(WidgetNode::Of(*ui.FindChild("list/row"))->ActiveInTree());

    Ui::Widget& root = ui.GetComponent<Ui::UiCanvas>()->GetCanvas().Root();
    // Counted beforehand, so the check is about one child leaving and not about how many the root
    // holds.
    const std::size_t before = root.Children().size();
    rt.GetScene().Destroy(*ui.FindChild("list"));
    rt.Step();
    EXPECT_EQ(root.Children().size(), before - 1);
    EXPECT_EQ(root.Find("list"), nullptr);
}

TEST_F(WidgetNodes, AWidgetItsScreenHidKeepsHiddenWhenTheScreenComesBack) {
    GameObject& ui = Build(SCREEN);
    Ui::Widget* row = WidgetNode::Of(*ui.FindChild("list/row"));
    Ui::Widget* yes = WidgetNode::Of(*ui.FindChild("yes"));
    row->active = false;  // a lamp switched off by its screen
    ui.SetActive(false);
    ui.SetActive(true);
    EXPECT_FALSE(row->active);
    EXPECT_TRUE(yes->active);
    // Hidden through its own object, it shows again with the object.
    ui.FindChild("yes")->SetActive(false);
    ui.SetActive(false);
    ui.SetActive(true);
    EXPECT_FALSE(yes->active);
    ui.FindChild("yes")->SetActive(true);
    EXPECT_TRUE(yes->active);
}

TEST_F(WidgetNodes, MistakesNameTheFileTheNodeAndTheField) {
    struct Case {
        const char* node;
        const char* message;
    };
    // The second and third cases differ in kind: "fontSise" does not exist, while "fontSize"
    // exists but does not take a boolean, and the message has to tell the two apart.
    const Case cases[] = {
        {R"({ "name": "a", "widget": { "type": "Dial" } })", "screen.json: ui/a: widget.type: unknown widget type \"Dial\""},
        {R"({ "name": "a", "widget": { "type": "Text", "properties": { "fontSise": 3 } } })",
         "screen.json: ui/a: widget.properties.fontSise: Text has no property \"fontSise\""},
        {R"({ "name": "a", "widget": { "type": "Text", "properties": { "fontSize": true } } })",
         "widget.properties.fontSize: Text has no property \"fontSize\" taking this value"},
        {R"({ "name": "a", "set": { "nothing": { "text": "x" } } })", "no widget \"nothing\" below \"a\""},
    };
    for (const Case& c : cases) {
        // The node under test becomes a child of a canvas named "ui", which is where the path
        // "ui/a" in the expected messages comes from.
        const std::string doc = std::string(R"({ "nodes": [ { "name": "ui", "canvas": {}, "children": [ )") + c.node + "] } ] }";
        try {
            Build(doc);
            ADD_FAILURE() << "no error for " << c.node;
        } catch (const SceneDocumentError& e) {
            // A substring is enough, so a case can quote just the part it is about.
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
    EXPECT_THROW(Build(R"({ "nodes": [ { "name": "lost", "widget": { "type": "Text" } } ] })"), SceneDocumentError)
        << "a widget needs a canvas above it";
}

}  // namespace
