#pragma once
// A line or a paragraph of text inside the element's rectangle: UTF-8, wrapped at word boundaries when `wrap` is
// on, placed by one of nine alignments. With bestFit the label picks the largest size between minSize and maxSize
// that fits its rectangle (translations differ in length; the box does not). Sizes are in canvas units.
#include <string>

#include "platform/ui/text_layout.hpp"
#include "platform/ui/ui_graphic.hpp"

namespace dive {

class TextLabel : public UiGraphic {
public:
    std::string text;
    int fontSize = 32;
    TextAlign alignment = TextAlign::UpperLeft;
    bool wrap = true;
    bool bestFit = false;
    int minSize = 10;
    int maxSize = 64;
    float lineSpacing = 1.0f;
    bool bold = false;
    // A soft drop shadow keeps labels readable over bright water; alpha 0 turns it off.
    Color shadowColor = Color::clear();
    Vec2 shadowOffset{2, -2};

    TextLabel() { raycastTarget = false; }
    void visit(Fields& f) override;
    void emit(const UiEmit& e) override;

    const Font* font() const;
    // The text as laid out in the element's current rectangle.
    const TextLayout& layout() const;
    // The size drawn: fontSize, or what best fit chose.
    int resolvedFontSize() const { return layout(), resolvedSize_; }
    // The unwrapped size of the text at fontSize, in canvas units.
    Vec2 preferredSize() const;

private:
    const TextLayout& layoutIn(const Rect2& rect, float pixelsPerUnit) const;
    struct Key {
        std::string text;
        int fontSize = 0, minSize = 0, maxSize = 0;
        TextAlign alignment = TextAlign::UpperLeft;
        bool wrap = false, bestFit = false, bold = false;
        float lineSpacing = 0, pixelsPerUnit = 0;
        Rect2 rect;
        const Font* font = nullptr;
        bool operator==(const Key&) const = default;
    };
    mutable Key key_;
    mutable bool cached_ = false;
    mutable TextLayout layout_;
    mutable int resolvedSize_ = 0;
};

}  // namespace dive
