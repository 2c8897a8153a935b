/*
 * Builds the whole UI on a headless runtime for each test and hands the test pointers into it. The
 * runtime is created with the fixture, on an emptied data folder; SetUp then loads the sprites,
 * builds the tree, runs one frame and looks up the controller and the fade. Tree is the way in for
 * the helpers that search widgets by name.
 */
#pragma once
// The game's UI root built from its documents on the headless runtime, with
// helpers to tap widgets by name and run the clock.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>


#include "engine/core/HeadlessRuntime.h"
#include "engine/core/Log.h"
#include "engine/ui/SpriteAtlas.h"
#include "engine/ui/UiAutomation.h"
#include "game/Settings.h"
#include "engine/ui/UiCanvas.h"
#include "engine/ui/WidgetNode.h"
#include "ui/Blende.h"
#include "ui/UIController.h"
#include "ui/UIDocuments.h"
#include "ui/UIWindow.h"

class UIFixture : public ::testing::Test {
protected:
    // A fresh data folder per test: nothing one test stores reaches another.
    static Engine::RuntimeOptions Options() {
        Engine::RuntimeOptions o;
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The process id keeps test runs going on at the same time apart, and the suite and test
        // names keep the tests of one run apart.
        o.dataDir = ::testing::TempDir() + "/ui-" + std::to_string(::getpid()) + "-" + info->test_suite_name() + "-" +
                    info->name();
        std::filesystem::remove_all(o.dataDir);
        return o;
    }
    void SetUp() override {
        Engine::Log::SetConsole(false);
        Engine::Ui::SpriteAtlases::Load(rt.GetResources().Directory() + "/atlases", "icons");
        Engine::Instance<Darts::Settings>();
        root = &Darts::BuildUIRoot(rt);
        rt.Step();
        ui = Engine::ExistingInstance<Darts::UIController>();
        blende = Engine::ExistingInstance<Darts::Blende>();
        // A fatal failure in SetUp keeps the test body from running, so tests may use both
        // pointers unchecked.
        ASSERT_NE(ui, nullptr);
        ASSERT_NE(blende, nullptr);
    }
    void TearDown() override {
        Engine::Ui::SpriteAtlases::Clear();
        Engine::Log::SetConsole(true);
    }

    Engine::Ui::Widget& Tree() { return root->GetComponent<Engine::Ui::UiCanvas>()->GetCanvas().Root(); }
    bool Tap(std::string_view name) {
        std::string error;
        const bool ok = Engine::Ui::TapWidget(rt, Tree(), name, &error);
        EXPECT_TRUE(ok) << error;
        return ok;
    }
    bool CanTap(std::string_view name) { return Engine::Ui::FindInteractable(Tree(), name) != nullptr; }
    void Run(float seconds) { rt.RunFor(seconds); }
    template <class T = Engine::Ui::Widget>
    T* WidgetAt(Engine::GameObject& below, const std::string& path) {
        Engine::GameObject* o = below.FindChild(path);
        EXPECT_NE(o, nullptr) << path;
        // A wrong path fails the test but still returns null, so callers must check before using
        // the result.
        return o ? Engine::Ui::WidgetNode::Of<T>(*o) : nullptr;
    }

    Engine::HeadlessRuntime rt{Options()};
    Engine::GameObject* root = nullptr;
    Darts::UIController* ui = nullptr;
    Darts::Blende* blende = nullptr;
};
