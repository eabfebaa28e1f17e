#include "engine/ui/rich_text.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <optional>

#include "platform/number_text.h"

namespace ui {
namespace {

std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

bool IsSpace(char c) {
    return c == ' ' || c == '\t';
}

std::optional<float> ParseNumber(std::string_view s) {
    return NumberText::ParseFloat(s);
}

std::optional<int> ParseIndex(std::string_view s) {
    if (s.empty())
        return std::nullopt;
    int value = 0;
    const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), value);
    if (error != std::errc() || end != s.data() + s.size() || value < 0)
        return std::nullopt;
    return value;
}

// The value of <size=...>: absolute, relative (+N, -N), percent, em or px.
std::optional<float> ParseSize(std::string_view value, float base) {
    const std::string v = Lower(value);
    std::string_view s(v);
    char sign = 0;
    if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
        sign = s.front();
        s.remove_prefix(1);
    }
    enum class Unit { Points, Percent, Em } unit = Unit::Points;
    if (s.ends_with('%')) {
        unit = Unit::Percent;
        s.remove_suffix(1);
    } else if (s.ends_with("em")) {
        unit = Unit::Em;
        s.remove_suffix(2);
    } else if (s.ends_with("px")) {
        s.remove_suffix(2);
    }
    if (s.empty() || s.front() == '+' || s.front() == '-')
        return std::nullopt;
    const std::optional<float> n = ParseNumber(s);
    if (!n)
        return std::nullopt;
    if (sign != 0) {
        if (unit != Unit::Points)
            return std::nullopt;
        return sign == '+' ? base + *n : base - *n;
    }
    switch (unit) {
        case Unit::Percent:
            return base * *n / 100.0f;
        case Unit::Em:
            return base * *n;
        case Unit::Points:
            break;
    }
    return *n;
}

// Splits a tag body into (name, value) attributes; the first one is the tag itself, with the value
// after "=" if any. Values may be quoted. False when the body does not read as attributes.
struct Attribute {
    std::string Name;
    std::string Value;
    bool HasValue = false;
    bool Quoted = false;
};
bool SplitAttributes(std::string_view body, std::vector<Attribute>& out) {
    std::size_t i = 0;
    while (i < body.size()) {
        while (i < body.size() && IsSpace(body[i]))
            ++i;
        if (i >= body.size())
            break;
        Attribute a;
        const std::size_t nameStart = i;
        while (i < body.size() && !IsSpace(body[i]) && body[i] != '=' && body[i] != '"')
            ++i;
        a.Name = Lower(body.substr(nameStart, i - nameStart));
        if (a.Name.empty())
            return false;
        if (i < body.size() && body[i] == '=') {
            ++i;
            a.HasValue = true;
            if (i < body.size() && body[i] == '"') {
                const std::size_t close = body.find('"', i + 1);
                if (close == std::string_view::npos)
                    return false;
                a.Value = std::string(body.substr(i + 1, close - i - 1));
                a.Quoted = true;
                i = close + 1;
                if (i < body.size() && !IsSpace(body[i]))
                    return false;
            } else {
                const std::size_t valueStart = i;
                while (i < body.size() && !IsSpace(body[i]))
                    ++i;
                a.Value = std::string(body.substr(valueStart, i - valueStart));
                if (a.Value.empty() || a.Value.find('"') != std::string::npos)
                    return false;
            }
        } else if (i < body.size() && body[i] == '"') {
            return false;
        }
        out.push_back(std::move(a));
    }
    return !out.empty();
}

// A parsed <sprite ...> tag, or nullopt when malformed.
std::optional<TextRun> ParseSprite(const std::vector<Attribute>& attributes) {
    TextRun run;
    run.Type = TextRun::Kind::Sprite;
    bool haveIndex = false;
    bool haveName = false;
    const Attribute& tag = attributes.front();
    if (tag.HasValue) {
        if (tag.Quoted) {
            run.Sheet = tag.Value;
        } else {
            const std::optional<int> index = ParseIndex(tag.Value);
            if (!index)
                return std::nullopt;
            run.SpriteIndex = *index;
            haveIndex = true;
        }
    }
    for (std::size_t i = 1; i < attributes.size(); ++i) {
        const Attribute& a = attributes[i];
        if (!a.HasValue)
            return std::nullopt;
        if (a.Name == "index") {
            const std::optional<int> index = a.Quoted ? std::nullopt : ParseIndex(a.Value);
            if (!index || haveIndex || haveName)
                return std::nullopt;
            run.SpriteIndex = *index;
            haveIndex = true;
        } else if (a.Name == "name") {
            if (a.Value.empty() || haveIndex || haveName)
                return std::nullopt;
            run.SpriteName = a.Value;
            haveName = true;
        } else if (a.Name == "tint" || a.Name == "color") {
            // Colouring options of the tag; the layout does not need them.
        } else {
            return std::nullopt;
        }
    }
    if (!haveIndex && !haveName)
        return std::nullopt;
    return run;
}

class Builder {
public:
    explicit Builder(float base) : size_(base) { layout_.Lines.emplace_back(); }

    void Character(char c) {
        TextLine& line = layout_.Lines.back();
        if (line.Runs.empty() || line.Runs.back().Type != TextRun::Kind::Text ||
            line.Runs.back().Size != size_) {
            TextRun run;
            run.Size = size_;
            line.Runs.push_back(std::move(run));
        }
        line.Runs.back().Text.push_back(c);
        line.MaxSize = std::max(line.MaxSize, size_);
    }
    void Literal(std::string_view s) {
        for (char c : s)
            Character(c);
    }
    void Sprite(TextRun run) {
        run.Size = size_;
        TextLine& line = layout_.Lines.back();
        line.Runs.push_back(std::move(run));
        line.MaxSize = std::max(line.MaxSize, size_);
    }
    void LineBreak() {
        Close();
        layout_.Lines.emplace_back();
    }
    float Size() const { return size_; }
    void SetSize(float size) { size_ = size; }
    RichTextLayout Finish() {
        Close();
        return std::move(layout_);
    }

private:
    void Close() {
        TextLine& line = layout_.Lines.back();
        if (line.Runs.empty())
            line.MaxSize = size_;
    }
    float size_;
    RichTextLayout layout_;
};

}  // namespace

RichTextLayout ParseRichText(std::string_view text, float baseSize, bool richText) {
    Builder out(baseSize);
    std::vector<float> sizes;  // sizes in effect before each open <size>
    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (c == '\n') {
            out.LineBreak();
            ++i;
            continue;
        }
        if (c == '\r') {
            ++i;
            continue;
        }
        if (c != '<' || !richText) {
            out.Character(c);
            ++i;
            continue;
        }
        const std::size_t close = text.find('>', i + 1);
        const std::size_t nextOpen = text.find('<', i + 1);
        if (close == std::string_view::npos ||
            (nextOpen != std::string_view::npos && nextOpen < close)) {
            out.Character(c);
            ++i;
            continue;
        }
        const std::string_view whole = text.substr(i, close - i + 1);
        const std::string_view body = text.substr(i + 1, close - i - 1);
        bool handled = false;
        const std::string lowered = Lower(body);
        if (lowered == "/size") {
            out.SetSize(sizes.empty() ? baseSize : sizes.back());
            if (!sizes.empty())
                sizes.pop_back();
            handled = true;
        } else if (lowered == "br") {
            out.LineBreak();
            handled = true;
        } else {
            std::vector<Attribute> attributes;
            if (SplitAttributes(body, attributes)) {
                const Attribute& tag = attributes.front();
                if (tag.Name == "size" && attributes.size() == 1 && tag.HasValue && !tag.Quoted) {
                    if (const std::optional<float> size = ParseSize(tag.Value, baseSize)) {
                        if (*size >= 0) {
                            sizes.push_back(out.Size());
                            out.SetSize(*size);
                            handled = true;
                        }
                    }
                } else if (tag.Name == "sprite") {
                    if (std::optional<TextRun> sprite = ParseSprite(attributes)) {
                        out.Sprite(std::move(*sprite));
                        handled = true;
                    }
                }
            }
        }
        if (!handled)
            out.Literal(whole);
        i = close + 1;
    }
    return out.Finish();
}

}  // namespace ui
