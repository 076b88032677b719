/*
 * Turns a sprite into quads: one stretched quad, or up to nine when the type is Sliced and the
 * sprite has a border. Without a sprite it falls back to the base class's coloured rectangle. The
 * setters mark the mesh dirty, and the quads are produced later, when the base class asks for
 * them. The sprite's size also supplies the preferred size reported to layouts.
 */
#include "platform/ui/Image.h"

#include "platform/scene/JsonFields.h"

#include <algorithm>

namespace quarnel::platform {
namespace {

// Sprite pixels become layout units through this value over the sprite's own density: 64 pixels at
// 200 per unit give 64 * 100 / 200 = 32.
constexpr float kReferencePixelsPerUnit = 100;

}  // namespace

void Image::setSprite(SpritePtr sprite) {
    sprite_ = std::move(sprite);
    // A new sprite can change the preferred size, so layout is marked too; the type and centre
    // fill affect just the vertices.
    SetAllDirty();
}

void Image::setType(Type type) {
    type_ = type;
    SetVerticesDirty();
}

void Image::setFillCenter(bool fill) {
    fillCenter_ = fill;
    SetVerticesDirty();
}

void Image::SetNativeSize() {
    if (!sprite_) return;
    RectTransform& rt = rectTransform();
    // Anchors set apart would make the size depend on the parent; bringing them together lets
    // sizeDelta state it outright.
    rt.anchorMax = rt.anchorMin;
    rt.sizeDelta = {preferredWidth(), preferredHeight()};
    SetAllDirty();
}

float Image::preferredWidth() const {
    return sprite_ ? sprite_->rect().width * kReferencePixelsPerUnit / sprite_->pixelsPerUnit() : 0;
}

float Image::preferredHeight() const {
    return sprite_ ? sprite_->rect().height * kReferencePixelsPerUnit / sprite_->pixelsPerUnit() : 0;
}

void Image::OnPopulateMesh(std::vector<UIVertex>& quads) {
    if (!sprite_) {
        Graphic::OnPopulateMesh(quads);
        return;
    }
    // A sliced sprite with no border would have just its centre cell, so it takes the single-quad
    // path, which draws it whatever fillCenter_ says.
    if (type_ == Type::Sliced && (sprite_->border().x > 0 || sprite_->border().y > 0 || sprite_->border().z > 0 ||
                                  sprite_->border().w > 0)) {
        PopulateSliced(quads);
        return;
    }
    AddQuad(quads, rectTransform().rect(), sprite_->outerUV(), ToColor32(color()));
}

// Borders shrink evenly when the rectangle is smaller than both of them.
void Image::PopulateSliced(std::vector<UIVertex>& quads) const {
    Rect r = rectTransform().rect();
    Vector4 outer = sprite_->outerUV();
    Vector4 pixelBorder = sprite_->border();
    float texW = static_cast<float>(sprite_->texture()->width());
    float texH = static_cast<float>(sprite_->texture()->height());
    float unitScale = kReferencePixelsPerUnit / sprite_->pixelsPerUnit();
    // Two versions of the border are kept: this one in layout units for positions, and the pixel
    // one for texture coordinates, which must not follow the scaling or shrinking.
    Vector4 border{pixelBorder.x * unitScale, pixelBorder.y * unitScale, pixelBorder.z * unitScale, pixelBorder.w * unitScale};
    float horizontal = border.x + border.z, vertical = border.y + border.w;
    if (horizontal > r.width && horizontal > 0) {
        // Keeps the proportion of the two sides: borders of 30 and 10 in a width of 20 give 0.5,
        // so they become 15 and 5 and meet without overlapping.
        float s = r.width / horizontal;
        border.x *= s;
        border.z *= s;
    }
    if (vertical > r.height && vertical > 0) {
        float s = r.height / vertical;
        border.y *= s;
        border.w *= s;
    }
    // Four cuts per axis bound three columns and three rows, running left to right and bottom to
    // top. In the border, x is left, y bottom, z right and w top.
    float xs[4] = {r.x, r.x + border.x, r.xMax() - border.z, r.xMax()};
    float ys[4] = {r.y, r.y + border.y, r.yMax() - border.w, r.yMax()};
    float us[4] = {outer.x, outer.x + pixelBorder.x / texW, outer.z - pixelBorder.z / texW, outer.z};
    float vs[4] = {outer.y, outer.y + pixelBorder.y / texH, outer.w - pixelBorder.w / texH, outer.w};
    Color32 c = ToColor32(color());
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            if (row == 1 && column == 1 && !fillCenter_) continue;
            Rect cell{xs[column], ys[row], xs[column + 1] - xs[column], ys[row + 1] - ys[row]};
            // A side without a border, or borders that use up the whole rectangle, leave cells
            // with no area, which need no quad.
            if (cell.width <= 0 || cell.height <= 0) continue;
            AddQuad(quads, cell, {us[column], vs[row], us[column + 1], vs[row + 1]}, c);
        }
    }
}

void Image::ReadFields(const nlohmann::json& fields) {
    Color c = color();
    ReadField(fields, "color", c);
    setColor(c);
    ReadField(fields, "raycastTarget", raycastTarget);
    int t = static_cast<int>(type_);
    ReadField(fields, "imageType", t);
    // Any number other than 1 is read as Simple.
    type_ = t == 1 ? Type::Sliced : Type::Simple;
    ReadField(fields, "fillCenter", fillCenter_);
    const std::string current = material() ? material()->shaderName() : std::string();
    std::string shader = current;
    ReadField(fields, "material", shader);
    // The material is replaced only if the shader name differs, so one shared with a copied
    // graphic stays shared when the name is unchanged.
    if (shader != current) setMaterial(shader.empty() ? nullptr : std::make_shared<Material>(shader));
}

void Image::WriteFields(nlohmann::json& fields) const {
    fields["color"] = ToJson(color());
    fields["raycastTarget"] = raycastTarget;
    fields["imageType"] = static_cast<int>(type_);
    fields["fillCenter"] = fillCenter_;
    fields["material"] = material() ? material()->shaderName() : std::string();
}

}  // namespace quarnel::platform
