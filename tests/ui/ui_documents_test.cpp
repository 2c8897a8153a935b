// Documents outside the UI root (the HUD, the tuning panel) are built by
// template name; a wrong pairing of document and template is an error naming both.
#include <gtest/gtest.h>

#include "engine/core/HeadlessRuntime.h"
#include "engine/core/Log.h"
#include "engine/core/PropertyValue.h"
#include "engine/core/Scene.h"
#include "engine/ui/UiCanvas.h"
#include "engine/ui/WidgetNode.h"
#include "ui/UIDocuments.h"

namespace {

// Builds a panel from its document under a plain object, then moves its widget into the canvas's
// safe area, which is the order the two helpers need. The move works once for each panel. The
// second half asks for a template the document lacks and expects an exception whose text holds
// both the document path and the template name.
TEST(UIDocuments, ATemplateBuiltOnItsOwnSitsInTheSafeAreaAndAMissingOneIsNamed) {
    Engine::Log::SetConsole(false);
    Engine::HeadlessRuntime rt;
    Engine::GameObject& holder = rt.GetScene().CreateObject("Holder");
    auto& canvas = holder.AddComponent<Engine::Ui::UiCanvas>();
    Engine::GameObject& panel = Darts::InstantiateUITemplate(rt, "ui/ThrowParameters.json", "ThrowParameters", holder.transform());
    Engine::Ui::Widget& moved = Darts::MoveIntoSafeArea(canvas, panel);
    EXPECT_EQ(moved.Parent(), &canvas.GetCanvas().SafeArea());
    // The object still finds the same widget after the move; only the widget's parent has changed.
    EXPECT_EQ(Engine::Ui::WidgetNode::Of(panel), &moved);
    EXPECT_THROW(Darts::MoveIntoSafeArea(canvas, panel), Engine::SceneDocumentError) << "already moved";

    try {
        Darts::InstantiateUITemplate(rt, "ui/MessageBox.json", "NoSuchPanel", holder.transform());
        ADD_FAILURE() << "built a template the document does not have";
    } catch (const Engine::SceneDocumentError& e) {
        EXPECT_NE(std::string(e.what()).find("ui/MessageBox.json"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("NoSuchPanel"), std::string::npos) << e.what();
    }
    Engine::Log::SetConsole(true);
}

}  // namespace
