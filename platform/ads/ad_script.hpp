#pragma once
// How a headless run answers the video overlay, since nobody is there to press skip.
#include <optional>
#include <string>
#include <string_view>

namespace dive {

class AdScript {
public:
    // Nobody presses skip: the video runs to the end (also what a windowed run does until the player acts).
    static AdScript watchToEnd() { return AdScript(); }
    // Press skip `seconds` into the video; never before the skip button exists.
    static AdScript skipAt(float seconds);
    // "watch" or "skip:SECONDS" (for a command-line option). Empty with `error` set when the text is neither.
    static std::optional<AdScript> parse(std::string_view text, std::string* error = nullptr);

    const std::optional<float>& skipTime() const { return skipAt_; }

private:
    std::optional<float> skipAt_;
};

}  // namespace dive
