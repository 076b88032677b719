#pragma once

#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/ui/EventHandlers.h"
#include "platform/ui/ICanvasRaycastFilter.h"
#include "platform/ui/Text.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace quarnel {

class UIGifImage;

// One link of a rich text: the shown text's vertices and, after each layout,
// one rectangle per line it takes.
struct UrlInfo {
    int index = 0;
    int startIndex = 0;
    int endIndex = 0;
    std::string urlText;
    std::string showText;
    std::vector<platform::Rect> rects;
};

// One inline picture: its placeholder glyph's first vertex, the tag's
// attributes and, after each layout, the placeholder's corners.
struct ImageInfo {
    int vertexIndex = 0;
    std::string atlasName;
    std::string spriteName;
    float width = 0;
    float height = 0;
    int count = 0;
    float offSetY = 0;
    platform::Vector3 leftTopVertex;
    platform::Vector3 rightBottomVertex;
};

// A text with clickable, underlined links (<url=value>shown</url>) and
// inline pictures (<quad a=atlas s=sprite size=w h=h c=frames o=offset />)
// drawn by UIGifImage children over invisible placeholder glyphs. Character
// positions map to vertices by the visible-length rule: colour tags, line
// feeds and spaces emit no vertices, every other UTF-16 unit four.
class UIText final : public platform::ComponentOf<UIText, platform::Text>,
                     public platform::ICanvasRaycastFilter,
                     public platform::IPointerClickHandler {
public:
    static constexpr std::string_view kTypeName = "UIText";
    static constexpr std::string_view kPictureObjectName = "Image";

    // A click on a link: its value and the pointer's screen position. Set at
    // start-up by the script surface (the scripts' TextParse.OnClickUrl);
    // what it throws reaches the event dispatch.
    using LinkClickHandler = std::function<void(const std::string& urlText, platform::Vector2 screenPosition)>;
    static void SetLinkClickHandler(LinkClickHandler handler);

    // True: only link rectangles take pointer hits.
    bool raycastFilter = false;

    // Unchanged text does nothing; other text is processed (links replaced
    // by their shown text, pictures parsed). Throws FormatError for a picture
    // tag whose numbers do not parse; the text is shown all the same.
    void setText(std::string text) override;
    const std::vector<UrlInfo>& links() const { return links_; }
    const std::vector<ImageInfo>& pictures() const { return pictures_; }
    const std::vector<platform::Ref<UIGifImage>>& picturePool() const { return pool_; }

    // Four vertices per visible UTF-16 unit of `text` (see the class comment).
    static int VisibleLength(std::u16string_view text);

    void OnPointerClick(platform::PointerEventData& eventData) override;
    bool IsRaycastLocationValid(platform::Vector2 screenPoint) const override;

    void Awake() override;
    void Update() override;
    void ReadFields(const nlohmann::json& fields) override;
    void WriteFields(nlohmann::json& fields) const override;

protected:
    void OnPopulateMesh(std::vector<platform::UIVertex>& quads) override;

private:
    void Process(const std::string& text);
    void ParsePictures(const std::u16string& processed);
    void PlaceLinks(std::vector<platform::UIVertex>& quads);
    void PlacePictures(std::vector<platform::UIVertex>& quads);
    void CloseBox(std::vector<platform::UIVertex>& quads, UrlInfo& link, platform::Rect box, platform::Color32 color);
    platform::Vector2 UnderlineTexel();
    void RefreshPictures();
    bool HitsLink(platform::Vector2 local) const;

    bool picturesDirty_ = false;
    // The text has been through Process.
    bool processed_ = false;
    std::vector<platform::Ref<UIGifImage>> pool_;
    std::vector<UrlInfo> links_;
    std::vector<ImageInfo> pictures_;
};

}  // namespace quarnel
