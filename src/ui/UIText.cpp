/*
 * Turns tagged text into shown text plus link and picture records, then ties those to the laid-out
 * glyphs. Process runs when the text changes and stores vertex indices; OnPopulateMesh, once the
 * base class has built the quads, turns them into link rectangles, underlines and picture corners.
 * The mesh build touches no child objects: it raises picturesDirty_, and the next Update matches
 * the children to the pictures. Pointer tests read the rectangles of the last layout.
 */
#include "ui/UIText.h"

#include "platform/core/Error.h"
#include "platform/core/Log.h"
#include "platform/core/Regex16.h"
#include "platform/core/Utf8.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/JsonFields.h"
#include "platform/scene/Scene.h"
#include "platform/ui/EventData.h"
#include "platform/ui/Font.h"
#include "ui/UIGifImage.h"

#include <charconv>

namespace quarnel {
namespace {

using namespace platform;

const Regex16& LinkPattern() {
    static const Regex16 pattern(u"<url=(.+?)>(.*?)</url>");
    return pattern;
}

// Attribute order and single spaces are fixed. The number groups let a percent sign through, which
// ParseDecimal rejects, so size=50% ends in a FormatError.
const Regex16& PicturePattern() {
    static const Regex16 pattern(
        u"<quad a=(.+?) s=(.+?) size=(\\d*\\.?\\d+%?) h=(\\d*\\.?\\d+%?) c=(\\d*\\.?\\d+%?) o=(\\d*\\.?\\d+%?) />",
        Regex16::kDotAll);
    return pattern;
}

const Regex16& ColorOpenPattern() {
    static const Regex16 pattern(u"<color=(.+?)>");
    return pattern;
}

// One handler serves every UIText; while it is empty, clicks on links are dropped.
UIText::LinkClickHandler& ClickHandler() {
    static UIText::LinkClickHandler handler;
    return handler;
}

// The pattern's groups are ASCII digits, a point and a percent sign.
template <class T>
T ParseDecimal(const std::u16string& value, const char* attribute) {
    const std::string text = Utf16ToUtf8(value);
    T out{};
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
    // The whole value must be used up: for the integer c, 2.5 stops at the point and throws.
    if (error != std::errc() || end != text.data() + text.size()) {
        throw FormatError(std::string("picture tag: ") + attribute + "=" + text + " is not a plain decimal number");
    }
    return out;
}

// Rect stores a size, so the far edges are read before the box is rewritten. Box (0, 0, 10, 10)
// grown by (12, -3) becomes (0, -3, 12, 13).
void Grow(Rect& box, Vector3 p) {
    const float left = std::min(box.x, p.x), bottom = std::min(box.y, p.y);
    const float right = std::max(box.xMax(), p.x), top = std::max(box.yMax(), p.y);
    box = {left, bottom, right - left, top - bottom};
}

}  // namespace

void UIText::SetLinkClickHandler(LinkClickHandler handler) { ClickHandler() = std::move(handler); }

// Opening colour tags vary, so the pattern removes them first; the closing tag is fixed and is
// skipped during the walk. The text "a b" inside a colour tag gives 2.
int UIText::VisibleLength(std::u16string_view text) {
    std::u16string stripped = ColorOpenPattern().ReplaceAll(text, [](const Regex16::Match&) { return u""; });
    int length = 0;
    for (std::size_t at = 0; at < stripped.size();) {
        if (stripped.compare(at, 8, u"</color>") == 0) {
            at += 8;
            continue;
        }
        if (stripped[at] != u'\n' && stripped[at] != u' ') ++length;
        ++at;
    }
    return length;
}

void UIText::setText(std::string text) {
    // The stored text has lost its link tags, so the same tagged string given twice is processed
    // twice.
    if (text == this->text()) return;
    Process(text);
}

void UIText::Process(const std::string& text) {
    processed_ = true;
    std::u16string processed = Utf8ToUtf16(text);
    links_.clear();
    // Each pass replaces the first link by its shown text, so the prefix measured for the next
    // link holds plain text in its place, and the string shrinks until no link is left. If the
    // prefix "Hi " counts 2 and the shown text "go" 2, startIndex is 8 and endIndex 15, the link's
    // last vertex.
    while (auto tag = LinkPattern().Search(processed)) {
        UrlInfo link;
        link.index = static_cast<int>(links_.size());
        link.startIndex = 4 * VisibleLength(std::u16string_view(processed).substr(0, tag->begin));
        link.endIndex = link.startIndex + 4 * VisibleLength(tag->groups[2]) - 1;
        link.urlText = Utf16ToUtf8(tag->groups[1]);
        link.showText = Utf16ToUtf8(tag->groups[2]);
        links_.push_back(std::move(link));
        processed.replace(tag->begin, tag->end - tag->begin, tag->groups[2]);
    }
    // The qualified call avoids coming back through this class's setText. It precedes
    // ParsePictures so that a bad picture tag throws only after the text is stored.
    Text::setText(Utf16ToUtf8(processed));
    ParsePictures(Utf8ToUtf16(this->text()));
    SetVerticesDirty();
}

void UIText::ParsePictures(const std::u16string& processed) {
    pictures_.clear();
    for (const Regex16::Match& tag : PicturePattern().FindAll(processed)) {
        ImageInfo picture;
        picture.vertexIndex = 4 * VisibleLength(std::u16string_view(processed).substr(0, tag.begin));
        picture.atlasName = Utf16ToUtf8(tag.groups[1]);
        picture.spriteName = Utf16ToUtf8(tag.groups[2]);
        picture.width = ParseDecimal<float>(tag.groups[3], "size");
        picture.height = ParseDecimal<float>(tag.groups[4], "h");
        picture.count = ParseDecimal<int>(tag.groups[5], "c");
        picture.offSetY = ParseDecimal<float>(tag.groups[6], "o");
        pictures_.push_back(std::move(picture));
    }
}

void UIText::OnPopulateMesh(std::vector<UIVertex>& quads) {
    Text::OnPopulateMesh(quads);
    picturesDirty_ = true;
    PlaceLinks(quads);
    PlacePictures(quads);
}

// One box per line of the link: a vertex left of the box's left edge starts
// a new line. The underline takes the colour of the most opaque glyph read.
void UIText::PlaceLinks(std::vector<UIVertex>& quads) {
    // Underlines are appended to the same vector; the count taken first keeps one link's underline
    // from being read as glyphs of the next.
    const std::size_t glyphVertices = quads.size();
    for (UrlInfo& link : links_) {
        link.rects.clear();
        const auto start = static_cast<std::size_t>(link.startIndex);
        if (start >= glyphVertices) continue;
        Rect box{quads[start].position.x, quads[start].position.y, 0, 0};
        Color32 underline{0, 0, 0, 0};
        Color32 previous = quads[start].color;
        // An empty link at the very start has endIndex -1; the clamp to 0 keeps the unsigned cast
        // from making it huge.
        for (std::size_t i = start; i < static_cast<std::size_t>(std::max(link.endIndex, 0)) && i < glyphVertices; ++i) {
            if (previous.a > underline.a) underline = previous;
            // A copy, since CloseBox appends to quads and may move its storage before the new box
            // starts from this vertex.
            const UIVertex vertex = quads[i];
            previous = vertex.color;
            if (vertex.position.x < box.x) {
                CloseBox(quads, link, box, underline);
                box = {vertex.position.x, vertex.position.y, 0, 0};
            } else {
                Grow(box, vertex.position);
            }
        }
        CloseBox(quads, link, box, underline);
    }
}

void UIText::CloseBox(std::vector<UIVertex>& quads, UrlInfo& link, Rect box, Color32 color) {
    link.rects.push_back(box);
    const Vector2 texel = UnderlineTexel();
    // The underline is a strip below the box, a tenth of its height: with bottom 10 and height 20
    // it runs from 10 down to 8. Clicks test the stored box, not the strip.
    const float x0 = box.x, y0 = box.y, x1 = box.x + box.width, y1 = box.y - 0.1f * box.height;
    for (Vector2 corner : {Vector2{x0, y0}, Vector2{x1, y0}, Vector2{x1, y1}, Vector2{x0, y1}}) {
        quads.push_back({{corner.x, corner.y, 0}, color, texel});
    }
}

// The centre of the asterisk in the font texture: a solid texel to draw
// underlines with the text's own texture.
Vector2 UIText::UnderlineTexel() {
    if (!font()) return {0, 0};
    Font& f = *font();
    const Font::Glyph& star = f.GetGlyph('*', fontSize(), fontStyle());
    if (star.width == 0 || star.height == 0) return {0, 0};
    const Vector4 uv = f.GlyphUV(star, fontSize());
    return {(uv.x + uv.z) / 2, (uv.y + uv.w) / 2};
}

// The placeholder collapses to its first corner, so it draws nothing.
void UIText::PlacePictures(std::vector<UIVertex>& quads) {
    for (ImageInfo& picture : pictures_) {
        const auto at = static_cast<std::size_t>(picture.vertexIndex);
        if (at + 3 >= quads.size()) continue;
        picture.leftTopVertex = quads[at].position;
        picture.rightBottomVertex = quads[at + 2].position;
        quads[at + 1] = quads[at + 2] = quads[at + 3] = quads[at];
    }
}

void UIText::Update() {
    if (!picturesDirty_) return;
    picturesDirty_ = false;
    RefreshPictures();
}

void UIText::RefreshPictures() {
    // The pool is rebuilt from the direct children, so existing picture objects are reused. It can
    // exceed the need: with three in the pool and one picture, two are disabled, not destroyed.
    pool_.clear();
    for (const auto& child : gameObject()->children()) {
        for (UIGifImage* gif : child->GetComponents<UIGifImage>()) pool_.emplace_back(gif);
    }
    while (pool_.size() < pictures_.size()) {
        GameObject& object = gameObject()->scene()->CreateObject(std::string(kPictureObjectName), gameObject());
        RectTransform& rt = object.UseRectTransform();
        rt.localPosition = {0, 0, 0};
        rt.localEulerAngles = {0, 0, 0};
        rt.localScale = {1, 1, 1};
        pool_.emplace_back(object.AddComponent<UIGifImage>());
    }
    for (std::size_t k = 0; k < pool_.size(); ++k) {
        UIGifImage* gif = pool_[k].get();
        if (!gif) continue;
        const bool used = k < pictures_.size();
        gif->setEnabled(used);
        if (Image* image = gif->image()) {
            image->setEnabled(used);
            image->raycastTarget = false;
        }
    }
    const Vector2 pivot = rectTransform().pivot;
    for (std::size_t k = 0; k < pictures_.size(); ++k) {
        UIGifImage* gif = pool_[k].get();
        Image* image = gif ? gif->image() : nullptr;
        if (!image) continue;
        const ImageInfo& picture = pictures_[k];
        if (!image->sprite() || image->sprite()->name() != picture.spriteName) {
            gif->SetSprite(picture.atlasName, picture.spriteName, picture.count);
        }
        image->setColor({1, 1, 1, 1});
        RectTransform& rt = image->rectTransform();
        rt.sizeDelta = {picture.width, picture.height};
        rt.anchorMin = rt.anchorMax = pivot;
        // With both anchors on the text's pivot, positions share the vertices' local space. For
        // left 10, bottom -20, size 40 by 20 and offset 5 the centre is (30, -15); an image pivot
        // of (0, 0) then moves the anchored position to (10, -25).
        const Vector2 centre{picture.leftTopVertex.x + picture.width / 2,
                             picture.rightBottomVertex.y + picture.height / 2 - picture.offSetY};
        rt.anchoredPosition = centre + Vector2{(rt.pivot.x - 0.5f) * picture.width, (rt.pivot.y - 0.5f) * picture.height};
    }
}

bool UIText::HitsLink(Vector2 local) const {
    for (const UrlInfo& link : links_) {
        for (const Rect& r : link.rects) {
            if (r.Contains(local)) return true;
        }
    }
    return false;
}

// Every rectangle that holds the point reports its link: the walk does not
// stop at the first.
void UIText::OnPointerClick(PointerEventData& eventData) {
    if (links_.empty()) return;
    const Vector2 local = rectTransform().WorldToLocal(eventData.position);
    // A copy, because the handler may set this widget's text, which clears links_ in the middle of
    // the walk.
    const std::vector<UrlInfo> links = links_;
    for (const UrlInfo& link : links) {
        for (const Rect& r : link.rects) {
            if (r.Contains(local) && ClickHandler()) ClickHandler()(link.urlText, eventData.position);
        }
    }
}

bool UIText::IsRaycastLocationValid(Vector2 screenPoint) const {
    if (!raycastFilter) return true;
    return HitsLink(rectTransform().WorldToLocal(screenPoint));
}

// The authored text, unless a script has written one before the widget woke
// (a hidden page filled in advance): that one is processed already, and its
// link tags are gone from it.
void UIText::Awake() {
    Text::Awake();
    if (processed_) return;
    // A bad tag in authored text is logged here, whereas setText lets the same error reach its
    // caller.
    try {
        Process(text());
    } catch (const FormatError& e) {
        Log::Error(std::string("UIText ") + gameObject()->name() + ": " + e.what());
    }
}

void UIText::ReadFields(const nlohmann::json& fields) {
    Text::ReadFields(fields);
    ReadField(fields, "raycastFilter", raycastFilter);
}

void UIText::WriteFields(nlohmann::json& fields) const {
    Text::WriteFields(fields);
    fields["raycastFilter"] = raycastFilter;
}

}  // namespace quarnel
