// Layout plus batching of one screen of 300 widgets with text: a list of 75
// rows, each a rounded panel with an icon sprite, a name and a score. The goal
// is at most 0.3 ms of CPU and 20 draw calls per frame; the "draw_calls"
// counter is the number of batches the frame hands to the GPU.
#include <benchmark/benchmark.h>

#include "engine/core/HeadlessRuntime.h"

#include <memory>
#include <string>

#include "engine/render/Font.h"
#include "engine/render/QuadBatcher.h"
#include "engine/render/Texture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/SpriteAtlas.h"
#include "engine/ui/Text.h"

using namespace Engine;
using namespace Engine::Ui;

namespace {

constexpr int ROWS = 75;

struct Screen300 {
    Canvas canvas;
    std::vector<Text*> scores;

    Screen300() {
        std::string error;
        auto atlas = SpriteAtlas::Parse(
            R"({"width": 128, "height": 64, "sprites": {"icon_cash": {"x": 0, "y": 0, "w": 64, "h": 64},
                                                         "icon_xp": {"x": 64, "y": 0, "w": 64, "h": 64}}})",
            "atlas:bench", error);
        SpriteAtlases::Add("bench", std::move(atlas));
        auto& list = canvas.SafeArea().Add<LinearLayout>("list");
        list.Stretch(16);
        list.spacing = 4;
        for (int i = 0; i < ROWS; ++i) {
            auto& row = list.Add<Image>("row" + std::to_string(i));
            row.sizeDelta = {0, 8};
            row.color = {0.118f, 0.129f, 0.161f, 0.92f};
            row.cornerRadius = 4;
            auto& icon = row.Add<Image>("icon");
            icon.SetSprite(i % 2 ? "icon_cash" : "icon_xp");
            icon.Place({0, 0.5f}, {4, 0}, {8, 8});
            icon.pivot = {0, 0.5f};
            auto& name = row.Add<Text>("name");
            name.SetAnchors({0, 0}, {0.6f, 1});
            name.SetOffsets({16, 0}, {0, 0});
            name.fontSize = 8;
            name.SetText("Player " + std::to_string(i));
            auto& score = row.Add<Text>("score");
            score.SetAnchors({0.6f, 0}, {1, 1});
            score.SetOffsets({0, 0}, {-4, 0});
            score.font = "display";
            score.fontSize = 8;
            score.hAlign = HAlign::RIGHT;
            score.SetText("<mspace=0.5em>" + std::to_string(1000 + i * 37) + "</mspace>");
            scores.push_back(&score);
        }
    }
};

void BM_Layout_And_Batch_300_Widgets(benchmark::State& state) {
    Engine::HeadlessRuntime runtime;  // texts take their faces from the running game
    if (!runtime.GetFonts().Get("text") || !runtime.GetFonts().Get("display")) {
        state.SkipWithError("fonts not installed");
        return;
    }
    Screen300 screen;
    QuadBatcher batch;
    const bool ticking = state.range(0) != 0;
    int frame = 0;
    for (auto _ : state) {
        if (ticking) {
            // A tenth of the numbers count up every frame, as scores do.
            for (int i = frame % 10; i < ROWS; i += 10)
                screen.scores[static_cast<std::size_t>(i)]->SetText("<mspace=0.5em>" + std::to_string(1000 + frame) +
                                                                    "</mspace>");
        }
        ++frame;
        batch.Clear();
        screen.canvas.Layout(1080, 1920, {0, 0, 1080, 1920});
        screen.canvas.Draw(batch);
        benchmark::DoNotOptimize(batch.Vertices().data());
    }
    state.counters["draw_calls"] = static_cast<double>(batch.Batches().size());
    state.counters["quads"] = static_cast<double>(batch.QuadCount());
}
BENCHMARK(BM_Layout_And_Batch_300_Widgets)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
