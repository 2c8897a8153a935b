// The consent window's links and agreement, and the instructions' two tabs.
#include "engine/ui/ScrollArea.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "ui/GDPRWindow.h"
#include "ui/InstructionsWindow.h"
#include "ui/RecordingOpener.h"
#include "ui/UIFixture.h"

using Darts::GDPRWindow;
using Darts::InstructionsWindow;
using Darts::LegalLinks;

namespace {

// Tests two modal windows, each with a fixture of its own. For the consent window it searches the
// text for a point on a link, taps there and compares the recorded address; agreeing must close
// the window. For the instructions it changes tabs by a tap or by SetData and checks the selected
// index, tab colours, page visibility and scrolling.
class ConsentWindow : public UIFixture {
protected:
    void SetUp() override {
        UIFixture::SetUp();
        LegalLinks::opener = &opener;
        window = ui->ShowModal<GDPRWindow>("GDPR", [this](int r) { results.push_back(r); });
        ASSERT_NE(window, nullptr);
        Run(0.3f);
        text = WidgetAt<Engine::Ui::Text>(window->gameObject(), "panel/text");
    }
    void TearDown() override {
        // Undone before the base fixture is taken down, so the global pointer does not outlast the
        // recorder it points to.
        LegalLinks::opener = nullptr;
        UIFixture::TearDown();
    }
    // A screen point over the link `id`, found by sweeping the text's rectangle.
    std::optional<glm::vec2> PointOnLink(const std::string& id) {
        // Starts 2 units inside the box and moves in steps of 3, fine enough to hit a word of
        // normal size without testing each point. The first hit is returned, or nothing if the
        // text has no link with this id.
        const Engine::Rect r = text->ScreenRect();
        for (float y = r.y + 2; y < r.y + r.height; y += 3)
            for (float x = r.x + 2; x < r.x + r.width; x += 3)
                if (text->LinkAt({x, y}) == id) return glm::vec2(x, y);
        return std::nullopt;
    }

    RecordingOpener opener;
    GDPRWindow* window = nullptr;
    Engine::Ui::Text* text = nullptr;
    std::vector<int> results;
};

TEST_F(ConsentWindow, TappingTheLinksOpensTheirPagesAndOtherTapsNothing) {
    for (const auto& [id, url] : {std::pair{"terms", LegalLinks::URL_TERMS}, {"privacy", LegalLinks::URL_DATAPROTECTION}}) {
        const auto p = PointOnLink(id);
        ASSERT_TRUE(p) << id;
        Engine::Ui::TapAt(rt, *p);
        // Calling back() on an empty vector is undefined, so the test stops here if the tap opened
        // nothing.
        ASSERT_FALSE(opener.opened.empty()) << id;
        EXPECT_EQ(opener.opened.back(), url);
    }
    const Engine::Rect r = text->ScreenRect();
    // A point just inside the corner, 4 units from both edges. The count of two below shows that
    // this tap added nothing to the openings from the loop.
    Engine::Ui::TapAt(rt, {r.x + 4, r.y + r.height - 4});  // the first word is no link
    EXPECT_EQ(opener.opened.size(), 2u);
}

TEST_F(ConsentWindow, OnlyAgreeingClosesItWithResultZero) {
    Engine::Ui::TapAt(rt, {20, 940});  // outside: the consent must be given
    Run(0.3f);
    EXPECT_EQ(ui->CurrentModalView.Value(), window);
    Tap("btnAgree");
    Run(0.3f);
    // One result in all, so the tap outside has not reported anything either.
    EXPECT_EQ(results, std::vector<int>{0});
}

class Instructions : public UIFixture {
protected:
    void SetUp() override {
        UIFixture::SetUp();
        window = ui->ShowModal<InstructionsWindow>("Instructions", [](int) {});
        ASSERT_NE(window, nullptr);
        // Tabs are counted from 0 here, while the objects are named from 1: SetData(0) belongs to
        // tab1 and page1.
        window->SetData(0);
        Run(0.3f);
    }
    // Takes the number in the object's name, so Page(1) is the page of SelectedTab() 0.
    Engine::GameObject& Page(int i) { return *window->gameObject().FindChild("panel/scrollRect/page" + std::to_string(i)); }
    Engine::Ui::Toggle& Tab(int i) { return *WidgetAt<Engine::Ui::Toggle>(window->gameObject(), "panel/tabs/tab" + std::to_string(i)); }

    InstructionsWindow* window = nullptr;
};

TEST_F(Instructions, OpensOnTheFirstTabThatDoesNotScroll) {
    EXPECT_EQ(window->SelectedTab(), 0);
    EXPECT_TRUE(Page(1).ActiveSelf());
    EXPECT_FALSE(Page(2).ActiveSelf());
    EXPECT_FALSE(window->Scroll().vertical);
    EXPECT_FALSE(window->Scroll().showScrollbar);
}

TEST_F(Instructions, TheSecondTabScrollsAndTakesTheSelectedLookAFrameLater) {
    // Copied before the tap, so the test can check that the two tabs have exchanged their colours
    // without knowing the values.
    const glm::vec4 selected = Tab(1).onColor, unselected = Tab(2).onColor;
    Tap("tab2");
    EXPECT_EQ(window->SelectedTab(), 1);
    EXPECT_EQ(Tab(2).onColor, selected);
    EXPECT_EQ(Tab(1).onColor, unselected);
    EXPECT_TRUE(window->Scroll().vertical);
    EXPECT_TRUE(window->Scroll().showScrollbar);
    // The index, colours and scrolling are checked right after the tap, the pages only after 0.05
    // s, about three frames at 60 per second.
    Run(0.05f);
    EXPECT_FALSE(Page(1).ActiveSelf());
    EXPECT_TRUE(Page(2).ActiveSelf());

    // SetData on an open window goes back to the first tab just as a tap would, again with a short
    // wait before the page is checked.
    window->SetData(0);
    Run(0.05f);
    EXPECT_EQ(window->SelectedTab(), 0);
    EXPECT_TRUE(Page(1).ActiveSelf());
}

TEST_F(Instructions, TextsComeFromTheTable) {
    EXPECT_EQ(WidgetAt<Engine::Ui::Text>(window->gameObject(), "panel/tabs/tab1/caption")->GetText(), "Rules");
    // Searches for a part of the text, so the rest of the rules can be reworded without breaking
    // the test.
    EXPECT_NE(WidgetAt<Engine::Ui::Text>(window->gameObject(), "panel/scrollRect/page1/rules")->GetText().find("9 rounds"),
              std::string::npos);
}

}  // namespace
