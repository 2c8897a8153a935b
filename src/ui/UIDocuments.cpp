/*
 * Ties the component type names used in the JSON screen documents to C++ classes and their
 * settable fields, then turns those documents into live objects. BuildUIRoot is the start-up path:
 * it fills a factory through RegisterUIComponents, registers the templates found in the folder,
 * and builds the root document last, once they are all known. InstantiateUITemplate takes the same
 * steps for a single document, loading it only if the runtime lacks the template. MoveIntoSafeArea
 * works on an object that is already built and moves its widget to another parent. The checks made
 * here report failure as SceneDocumentError.
 */
#include "ui/UIDocuments.h"

#include <algorithm>
#include <filesystem>
#include <memory>

#include "engine/core/ComponentFactory.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneDocument.h"
#include "engine/core/Templates.h"
#include "engine/ui/Property.h"
#include "engine/ui/UiCanvas.h"
#include "engine/ui/WidgetNode.h"
#include "ui/BottomUIOverlay.h"
#include "ui/Blende.h"
#include "ui/ButtonClick.h"
#include "ui/GDPRWindow.h"
#include "ui/InstructionsWindow.h"
#include "ui/LocalizedLabel.h"
#include "ui/MessageBox.h"
#include "ui/SafeAreaHandler.h"
#include "ui/SettingsWindow.h"
#include "ui/Spinner.h"
#include "ui/StartScreen.h"
#include "ui/TabLabel.h"
#include "ui/UIComponent.h"
#include "ui/SandboxWindows.h"
#include "ui/UIController.h"

namespace Darts {

namespace {

// A colour as [r, g, b(, a)] or "#RRGGBB(AA)".
glm::vec4 ColorOf(const Engine::PropertyValue& v) {
    // Only text goes through the hex parser; a value of another kind is left to Color(), which
    // reads the list form.
    if (v.GetKind() == Engine::PropertyValue::Kind::TEXT) {
        auto c = Engine::Ui::ParseColor(v.String());
        if (!c) v.Fail("expected a colour \"#RRGGBB\" or \"#RRGGBBAA\"");
        return *c;
    }
    return v.Color();
}

// Takes the builder that Register returns and adds the fields the window types have in common. The
// setters are lambdas on W, so they compile whether W declares these fields itself or inherits
// them.
template <class W>
void WindowProperties(Engine::ComponentFactory::TypeBuilder<W> b) {
    b.Property("allowClickOutside", [](W& w, const Engine::PropertyValue& v) { w.allowClickOutside = v.Boolean(); })
        .Property("DisableBlende", [](W& w, const Engine::PropertyValue& v) { w.DisableBlende = v.Boolean(); })
        .Property("openSFX", [](W& w, const Engine::PropertyValue& v) { w.openSFX = v.String(); });
}

}  // namespace

void RegisterUIComponents(Engine::ComponentFactory& f) {
    Engine::Ui::RegisterWidgetNodes(f);
    // The strings are the keys the documents use, so renaming one means changing the documents
    // too. GameUI and winnerAnim are absent because the HUD and the winner animation register
    // themselves at run time.
    f.Register<UIController>("UIController")
        .Property("parentCanvas", &UIController::parentCanvas)
        .Property("titleBackground", &UIController::titleBackground)
        .Property("startScreenUI", &UIController::startScreenUI)
        .Property("tournamentBackground", &UIController::tournamentBackground)
        .Property("tournamentViewObject", &UIController::tournamentViewObject)
        .Property("tournamentView", &UIController::tournamentView)
        .Property("tournamentMusic", &UIController::tournamentMusic)
        .Property("hudObject", &UIController::hudObject)
        .Property("safeAreaHandler", &UIController::safeAreaHandler)
        .Property("blende", &UIController::blende)
        .Property("wonParticles", &UIController::wonParticles)
        .Property("openWindow", &UIController::openWindow)
        .Property("closeWindow", &UIController::closeWindow)
        .Property("buttonClick", &UIController::buttonClick)
        .Property("windowTemplates", &UIController::windowTemplates);
    f.Register<UIView>("UIView");
    WindowProperties(f.Register<UIWindow>("UIWindow"));
    WindowProperties(f.Register<MessageBox>("MessageBox"));
    WindowProperties(f.Register<SettingsWindow>("SettingsWindow"));
    WindowProperties(f.Register<GDPRWindow>("GDPRWindow"));
    WindowProperties(f.Register<InstructionsWindow>("InstructionsWindow"));
    WindowProperties(f.Register<AdWindow>("AdWindow"));
    f.Register<UIComponent>("UIComponent");
    f.Register<Blende>("Blende");
    f.Register<ButtonClick>("ButtonClick").Property("overrideClip", &ButtonClick::overrideClip);
    f.Register<ButtonModalClose>("ButtonModalClose");
    f.Register<Spinner>("Spinner");
    // The two colours go through ColorOf, so a document may give them as a list or as hex text;
    // the other fields bind directly to their members.
    f.Register<TabLabel>("TabLabel")
        .Property("activeColor", [](TabLabel& t, const Engine::PropertyValue& v) { t.activeColor = ColorOf(v); })
        .Property("inactiveColor", [](TabLabel& t, const Engine::PropertyValue& v) { t.inactiveColor = ColorOf(v); })
        .Property("maxFontSizeActive", &TabLabel::maxFontSizeActive)
        .Property("maxFontSizeInactive", &TabLabel::maxFontSizeInactive)
        .Property("activeOffset", &TabLabel::activeOffset);
    f.Register<Banner>("Banner").Property("delta", &Banner::delta).Property("speed", &Banner::speed);
    f.Register<SafeAreaHandler>("SafeAreaHandler");
    f.Register<BottomUIOverlay>("BottomUIOverlay")
        .Property("topLeft", &BottomUIOverlay::topLeft)
        .Property("bottomRight", &BottomUIOverlay::bottomRight)
        .Property("stageBottom", &BottomUIOverlay::stageBottom)
        .Property("dartomatic", &BottomUIOverlay::dartomatic);
    f.Register<LocalizedLabel>("LocalizedLabel");
    f.Register<StartScreen>("StartScreen")
        .Property("startGame", &StartScreen::startGame)
        .Property("showJingle", &StartScreen::showJingle);
}

Engine::GameObject& BuildUIRoot(Engine::Runtime& runtime, const std::string& folder, const std::string& rootDocument) {
    // One factory serves all the documents. Ownership is shared so that the registered templates
    // can go on using it after this function returns.
    auto factory = std::make_shared<Engine::ComponentFactory>();
    RegisterUIComponents(*factory);
    const Engine::Resources& res = runtime.GetResources();
    std::vector<std::string> files;
    const std::filesystem::path dir = std::filesystem::path(res.Directory()) / folder;
    std::error_code ec;
    // With an error code, a folder that can't be opened yields an end iterator instead of an
    // exception. The loop then runs zero times and the check below reports the folder.
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec))
        if (entry.path().extension() == ".json") files.push_back(folder + "/" + entry.path().filename().string());
    if (ec) throw Engine::SceneDocumentError(folder + ": no screen documents in " + dir.string());
    // Directory iteration has no specified order. Sorting fixes the order of registration, and
    // thus which of several broken documents is reported first.
    std::sort(files.begin(), files.end());
    // The root is recognised by comparing strings: folder "ui" and file "UIRoot.json" give
    // "ui/UIRoot.json", which equals the default. A caller must spell rootDocument in this same
    // form, or the root is registered here as well as below.
    for (const std::string& file : files)
        if (file != rootDocument) Engine::SceneDocument::Load(res, file).RegisterTemplates(runtime.Templates(), factory);
    const Engine::SceneDocument root = Engine::SceneDocument::Load(res, rootDocument);
    root.RegisterTemplates(runtime.Templates(), factory);
    // Must come after all the registrations, since nodes of the root may name templates from any
    // of the files.
    std::vector<Engine::GameObject*> built = root.Build(runtime.GetScene(), *factory, &runtime.Templates());
    // front() on an empty vector is undefined, so a root document without nodes has to stop here.
    if (built.empty()) throw Engine::SceneDocumentError(rootDocument + ": no nodes");
    return *built.front();
}

Engine::GameObject& InstantiateUITemplate(Engine::Runtime& runtime, const std::string& document, const std::string& name,
                                          Engine::Transform& parent) {
    // Once a name is known, later calls skip both the file and the factory. The second Has catches
    // a document that loads properly but doesn't contain the requested template.
    if (!runtime.Templates().Has(name)) {
        auto factory = std::make_shared<Engine::ComponentFactory>();
        RegisterUIComponents(*factory);
        Engine::SceneDocument::Load(runtime.GetResources(), document).RegisterTemplates(runtime.Templates(), factory);
        if (!runtime.Templates().Has(name)) throw Engine::SceneDocumentError(document + ": no template \"" + name + "\"");
    }
    Engine::GameObject* object = runtime.Templates().Instantiate(name, runtime.GetScene(), &parent);
    if (!object) throw Engine::SceneDocumentError(document + ": template \"" + name + "\" built nothing");
    return *object;
}

Engine::Ui::Widget& MoveIntoSafeArea(Engine::Ui::UiCanvas& canvas, Engine::GameObject& object) {
    Engine::Ui::Widget* widget = Engine::Ui::WidgetNode::Of(object);
    // RemoveChild hands over ownership, so the widget belongs to this unique_ptr while it is
    // between parents. An object without a widget and a widget that isn't at the canvas root both
    // leave it null and end in the same exception.
    std::unique_ptr<Engine::Ui::Widget> owned = widget ? canvas.GetCanvas().Root().RemoveChild(*widget) : nullptr;
    if (!owned) throw Engine::SceneDocumentError("\"" + object.Name() + "\": no widget at the root of its canvas");
    // The unique_ptr is empty after the move, so everything from here on uses the reference that
    // AddChild returns.
    Engine::Ui::Widget& moved = canvas.GetCanvas().SafeArea().AddChild(std::move(owned));
    moved.Stretch();
    return moved;
}

}  // namespace Darts
