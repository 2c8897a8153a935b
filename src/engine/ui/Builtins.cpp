// The widget types that screens described as data can name.
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/OpacityGroup.h"
#include "engine/ui/ParticleEmitter.h"
#include "engine/ui/ScrollArea.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextField.h"
#include "engine/ui/Toggle.h"

namespace Engine::Ui {

namespace {
// Each instantiation is a plain function returning the base pointer, so the factory can take
// widgets of different classes through the same kind of function. T must be constructible without
// arguments.
template <class T>
std::unique_ptr<Widget> Make() {
    return std::make_unique<T>();
}
// Make passes no constructor arguments, so a horizontal layout needs its own maker to hand over
// the direction.
std::unique_ptr<Widget> MakeHorizontal() {
    return std::make_unique<LinearLayout>(std::string{}, LinearLayout::Direction::HORIZONTAL);
}
}  // namespace

// These strings are what screen data must spell exactly, so renaming one breaks the data using it.
// Call this before building such a screen.
void RegisterBuiltinWidgets() {
    WidgetFactory::Register("Widget", &Make<Widget>);
    WidgetFactory::Register("Image", &Make<Image>);
    WidgetFactory::Register("RawImage", &Make<RawImage>);
    WidgetFactory::Register("Text", &Make<Text>);
    WidgetFactory::Register("Button", &Make<Button>);
    WidgetFactory::Register("Toggle", &Make<Toggle>);
    WidgetFactory::Register("ToggleGroup", &Make<ToggleGroup>);
    WidgetFactory::Register("Slider", &Make<Slider>);
    WidgetFactory::Register("TextField", &Make<TextField>);
    WidgetFactory::Register("ScrollArea", &Make<ScrollArea>);
    // Takes whatever direction LinearLayout has by default; changing that default changes what
    // this name builds.
    WidgetFactory::Register("VerticalLayout", &Make<LinearLayout>);
    WidgetFactory::Register("HorizontalLayout", &MakeHorizontal);
    WidgetFactory::Register("GridLayout", &Make<GridLayout>);
    WidgetFactory::Register("OpacityGroup", &Make<OpacityGroup>);
    WidgetFactory::Register("ParticleEmitter", &Make<ParticleEmitter>);
}

}  // namespace Engine::Ui
