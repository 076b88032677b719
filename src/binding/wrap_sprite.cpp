/*
 * Exposes sprites, their palettes, atlases and the texture pool to Lua. Palettes take two forms:
 * reading jmp.colorTable gives a userdata view that shares ownership of the sprite, while host
 * functions receive a ColorTable, a copy made from a view or a script array. A function that
 * alters a palette must call Store afterwards to carry the copy back. The Traits specialisations
 * do the conversions, and the Register functions use them through their parameter and return
 * types. RegisterTexture2DSurface and RegisterSpriteSurface are the entry points.
 */
#include "binder/ClassBuilder.h"
#include "binding/PooledTexture.h"
#include "binding/Subsystems.h"
#include "binding/Surface.h"
#include "platform/render/Texture2D.h"
#include "platform/ui/RawImage.h"
#include "sprite/Jmp.h"
#include "sprite/JmpAtlasMaker.h"
#include "sprite/RawImageWidget.h"
#include "sprite/RolePicManager.h"
#include "sprite/TexturePool.h"
#include "sprite/VasheColor.h"

#include <cmath>
#include <new>

namespace quarnel::binding {
namespace {

using platform::Texture2D;
using sprite::EColorPart;
using sprite::ERolePart;
using sprite::Jmp;
using sprite::JmpPtr;
using sprite::VasheColor;

using ColorBoxes = std::vector<std::shared_ptr<VasheColor>>;

// A sprite's palette as scripts see it (`jmp.colorTable`): a live view on the
// sprite's own entries, so palette operations given it change the sprite.
// Reading an entry gives a copy, assigning one replaces it; # is the length.
struct PaletteView {
    // Shared ownership keeps the sprite alive while a script holds only the view. It becomes empty
    // once PaletteCollect has run.
    JmpPtr jmp;
};

// Names the metatable in the Lua registry and is also the tag by which luaL_testudata recognises a
// view, so pushing and testing must use the same string.
constexpr const char* kPaletteViewMeta = "Quarnel.Jmp.colorTable";

// Gives null for a value that is not a view instead of raising a Lua error, which lets the
// ColorTable conversion use it to probe an argument.
PaletteView* ToPaletteView(lua_State* L, int index) {
    return static_cast<PaletteView*>(luaL_testudata(L, index, kPaletteViewMeta));
}

// The sprite behind a view; a view lets go of it only when collected.
const JmpPtr& ViewedSprite(const PaletteView& view) {
    if (!view.jmp) throw platform::StateError("the palette view was collected");
    return view.jmp;
}

// The zero-based entry named by the key at 2 (scripts count from 1), or -1.
int PaletteSlot(lua_State* L, const Jmp& jmp) {
    // The type is tested directly because lua_tonumber would also accept a numeric string such as
    // "1".
    if (lua_type(L, 2) != LUA_TNUMBER) return -1;
    const lua_Number key = lua_tonumber(L, 2);
    // With 4 entries, key 1 gives slot 0 and key 4 gives slot 3, while 0, 5 and 1.5 give -1; NaN
    // also fails, being unequal to itself. The range is tested before the cast because converting
    // an out-of-range number to int is undefined.
    if (key != std::floor(key) || key < 1 || key > static_cast<lua_Number>(jmp.colorTable.size())) return -1;
    return static_cast<int>(key) - 1;
}

// The work is done inside Binder::Guarded because ViewedSprite can throw, and a C++ exception must
// not unwind through Lua's own C frames. The other metamethods that read the sprite do the same.
int PaletteIndex(lua_State* L) {
    return Binder::Guarded(L, "Jmp.colorTable", [L] {
        const Jmp& jmp = *ViewedSprite(*ToPaletteView(L, 1));
        const int slot = PaletteSlot(L, jmp);
        // A bad key reads as nil, as in a plain Lua array, so a loop that counts up until nil
        // stops at the end of the palette.
        if (slot < 0) {
            lua_pushnil(L);
        } else {
            // Because this is a copy, jmp.colorTable[1].r = 10 leaves the sprite as it was; the
            // script has to change the color and then assign it back to the entry.
            binding::Push(L, std::make_shared<VasheColor>(jmp.colorTable[static_cast<std::size_t>(slot)]));
        }
        return 1;
    });
}

int PaletteNewIndex(lua_State* L) {
    return Binder::Guarded(L, "Jmp.colorTable", [L] {
        Jmp& jmp = *ViewedSprite(*ToPaletteView(L, 1));
        const int slot = PaletteSlot(L, jmp);
        // Unlike a read, a write outside the range is an error: single assignments cannot make the
        // palette longer, so t[#t + 1] = c fails.
        if (slot < 0) throw platform::ArgumentError("palette entries run from 1 to the palette's length");
        const auto color = Traits<std::shared_ptr<VasheColor>>::Check(L, 3);
        // Required refuses an empty pointer before anything is copied, so an entry cannot be
        // cleared by assigning nil.
        jmp.colorTable[static_cast<std::size_t>(slot)] = Required(color, "VasheColor");
        return 0;
    });
}

int PaletteLength(lua_State* L) {
    return Binder::Guarded(L, "Jmp.colorTable", [L] {
        lua_pushnumber(L, static_cast<lua_Number>(ViewedSprite(*ToPaletteView(L, 1))->colorTable.size()));
        return 1;
    });
}

// Lets go of the sprite but keeps the view a valid object: a script that
// calls __gc by hand gets an error, not freed memory.
int PaletteCollect(lua_State* L) {
    // The view was built by placement new in memory that Lua frees as raw bytes, so its share in
    // the sprite has to be given up here. A second call finds the pointer already empty and does
    // nothing.
    if (PaletteView* view = ToPaletteView(L, 1)) view->jmp.reset();
    return 0;
}

// A palette as scripts hold it: an array of VasheColor values or a sprite's
// palette view. The host works on a copy; Store writes the result back into
// the sprite or into the script's array.
struct ColorTable {
    // Set when the palette came from a script array; Store writes back through it.
    LuaRef table;
    // Set when the palette came from a view. Its presence decides which way Store goes.
    JmpPtr owner;
    // The working copy. Changes made to it reach neither the sprite nor the script until Store
    // runs.
    std::vector<VasheColor> colors;

    void Store() const {
        // The whole vector is replaced, so this path can change the palette's length, which
        // assignment through a view cannot.
        if (owner) {
            owner->colorTable = colors;
            return;
        }
        lua_State* L = table.state();
        if (!L) return;
        table.Push(L);
        const int index = lua_gettop(L);
        // Taken before any slot is written, because the writes below can lengthen the array and
        // the clean-up loop needs the earlier length.
        const int oldLength = static_cast<int>(lua_objlen(L, index));
        for (std::size_t i = 0; i < colors.size(); ++i) {
            const int slot = static_cast<int>(i) + 1;
            lua_rawgeti(L, index, slot);
            Box* box = Binder::ToBox(L, -1);
            // An entry that already holds a VasheColor is overwritten in place, so other script
            // variables that refer to the same object see the new color. Anything else in the slot
            // is replaced by a new object.
            auto* held = box ? static_cast<VasheColor*>(Binder::CastValue(*box, ClassOf<VasheColor>(L))) : nullptr;
            // Popping is possible before held is used because the array still refers to the object
            // and keeps it alive.
            lua_pop(L, 1);
            if (held) {
                *held = colors[i];
            } else {
                binding::Push(L, std::make_shared<VasheColor>(colors[i]));
                lua_rawseti(L, index, slot);
            }
        }
        // Clears what is left of a longer array: with 5 old entries and 3 colors, slots 4 and 5
        // become nil, so # gives 3 afterwards.
        for (int slot = static_cast<int>(colors.size()) + 1; slot <= oldLength; ++slot) {
            lua_pushnil(L);
            lua_rawseti(L, index, slot);
        }
        lua_pop(L, 1);
    }
};

}  // namespace

// Has only Push, because scripts receive views but host functions declare their palette parameters
// as ColorTable, whose Check recognises a view.
template <>
struct Traits<PaletteView> {
    static void Push(lua_State* L, PaletteView view) {
        new (lua_newuserdata(L, sizeof(PaletteView))) PaletteView{std::move(view)};
        // luaL_newmetatable returns 0 if the metatable already exists, so the metamethods are
        // installed by the first push only. In both cases it leaves the table on the stack for
        // lua_setmetatable below.
        if (luaL_newmetatable(L, kPaletteViewMeta)) {
            lua_pushcfunction(L, PaletteIndex);
            lua_setfield(L, -2, "__index");
            lua_pushcfunction(L, PaletteNewIndex);
            lua_setfield(L, -2, "__newindex");
            lua_pushcfunction(L, PaletteLength);
            lua_setfield(L, -2, "__len");
            lua_pushcfunction(L, PaletteCollect);
            lua_setfield(L, -2, "__gc");
        }
        lua_setmetatable(L, -2);
    }
};

template <>
struct Traits<ColorTable> {
    // Looks at the outer value only; the entries of an array are converted, and so tested, in
    // Check.
    static bool Is(lua_State* L, int i) { return lua_istable(L, i) || ToPaletteView(L, i); }
    static ColorTable Check(lua_State* L, int i) {
        if (const PaletteView* view = ToPaletteView(L, i)) {
            const JmpPtr& jmp = ViewedSprite(*view);
            // An empty table reference with a set owner marks the copy as taken from a sprite,
            // which sends a later Store back to that sprite.
            return {{}, jmp, jmp->colorTable};
        }
        if (!lua_istable(L, i)) throw BadArgument(i, Expected(L, i, "palette"));
        ColorTable table{LuaRef::FromStack(L, i), {}, {}};
        // An empty pointer becomes a default color instead of being skipped, so later entries keep
        // their places: with entry 2 empty, entry 3 still lands in colors[2].
        for (const auto& color : Traits<ColorBoxes>::Check(L, i)) table.colors.push_back(color ? *color : VasheColor());
        return table;
    }
};

// Atlas rectangles by atlas key: {[key] = {x, y, width, height}} or the
// AtlasRect values an atlas callback hands over (their uvRect).
template <>
struct Traits<sprite::AtlasRectMap> {
    static bool Is(lua_State* L, int i) { return lua_istable(L, i); }
    static sprite::AtlasRectMap Check(lua_State* L, int i) {
        if (!Is(L, i)) throw BadArgument(i, Expected(L, i, "table of atlas rectangles"));
        // A negative index would point elsewhere once lua_next has pushed a key, so it is made
        // absolute first: with a top of 5, -1 becomes 5.
        const int table = i < 0 ? lua_gettop(L) + i + 1 : i;
        sprite::AtlasRectMap rects;
        lua_pushnil(L);
        while (lua_next(L, table) != 0) {
            // Tests the type itself, since lua_tonumber would let numeric strings pass. Key and
            // value are popped before the throw so that the stack is left as it was found.
            if (lua_type(L, -2) != LUA_TNUMBER) {
                lua_pop(L, 2);
                throw BadArgument(i, "atlas keys are numbers");
            }
            const int key = static_cast<int>(lua_tonumber(L, -2));
            Box* box = Binder::ToBox(L, -1);
            auto* atlasRect =
                box ? static_cast<sprite::AtlasRect*>(Binder::CastValue(*box, ClassOf<sprite::AtlasRect>(L))) : nullptr;
            // Tried first so that a script can pass the table from an atlas callback straight to
            // Draw. Values that are not AtlasRect objects go on to the plain-table branch.
            if (atlasRect) {
                rects[key] = atlasRect->uvRect;
            } else if (lua_istable(L, -1)) {
                rects[key] = Traits<platform::Rect>::Check(L, -1);
            } else {
                lua_pop(L, 2);
                throw BadArgument(i, "atlas rectangle " + std::to_string(key) + " is not a rectangle");
            }
            // Drops the value but leaves the key, from which lua_next finds the following entry.
            // After the last entry lua_next removes the key itself.
            lua_pop(L, 1);
        }
        return rects;
    }
};

// Textures travel to scripts as engine objects; the sprite calls need no more of them.
void RegisterTexture2DSurface(Binder& binder) {
    // Has its own entry point because the class belongs to the engine subsystem and not to the
    // sprite one.
    Binder::SubsystemScope scope(binder, subsystems::kEngineAndLibrary);
    Define<Texture2D>(binder, ClassKind::Class, "", "Texture2D")
        .BaseName("Texture")
        .ReadOnly("width", [](Texture2D& t) { return t.width(); })
        .ReadOnly("height", [](Texture2D& t) { return t.height(); })
        .ReadOnly("format", [](Texture2D& t) { return t.formatCode(); })
        .Method("GetPixel", [](Texture2D& t, int x, int y) { return t.GetPixel(x, y); })
        .Method("SetPixel", [](Texture2D& t, int x, int y, platform::Color c) { t.SetPixel(x, y, c); })
        .Method("Apply", &Texture2D::Apply);
}

namespace {

// Defines no constructor and only read-only properties, so through this class scripts can inspect
// a Bmp but neither create one nor assign to its fields.
void RegisterBmp(Binder& binder) {
    using sprite::Bmp;
    Define<Bmp>(binder, ClassKind::Class, "", "Bmp")
        .ReadOnly("width", &Bmp::width)
        .ReadOnly("height", &Bmp::height)
        .ReadOnly("dataOffsetX", &Bmp::dataOffsetX)
        .ReadOnly("dataOffsetY", &Bmp::dataOffsetY)
        .ReadOnly("dataWidth", &Bmp::dataWidth)
        .ReadOnly("dataHeight", &Bmp::dataHeight)
        .ReadOnly("data", &Bmp::data);
}

void RegisterJmp(Binder& binder) {
    // The Draw overloads are told apart by their arguments: the second adds three shadow
    // parameters to the first, and the third starts with a RawImage. The colorTable getter reads
    // stack slot 1 again because the plain Jmp& carries no ownership and the view needs a shared
    // pointer. The setter stores a copy, so a.colorTable = b.colorTable does not link the two
    // sprites.
    Define<Jmp>(binder, ClassKind::Class, "", "Jmp")
        .New<>()
        .NewWith([](ERolePart rolePart, Texture2D* texture, int bmpCount) {
            return std::make_shared<Jmp>(rolePart, Required(texture, "texture"), bmpCount);
        })
        .Method("GetBmp", &Jmp::GetBmp)
        .Method("GetAnimationFrameCount", &Jmp::GetAnimationFrameCount)
        .Method("GetAnimationFrameHeight", &Jmp::GetAnimationFrameHeight)
        .Function("GetPoseDirCount", &Jmp::GetPoseDirCount)
        .Function("GetAnimationMirrorId", &Jmp::GetAnimationMirrorId)
        .Function("Combine", [](std::vector<JmpPtr> jmps) { return Jmp::Combine(jmps); })
        .Method("Draw", [](Jmp& j, Texture2D* texture, ColorTable colorTable, int animationId, int frameIndex) {
            // The colors are a converted copy with no Store afterwards, so whatever Draw did to
            // them would not reach the script's palette.
            return j.Draw(Required(texture, "texture"), colorTable.colors, animationId, frameIndex);
        })
        .Method("Draw", [](Jmp& j, Texture2D* texture, ColorTable colorTable, int animationId, int frameIndex,
                           JmpPtr shadowJmp, int shadowDirection, int shadowOffset) {
            // An empty shadowJmp arrives in Draw as a null pointer.
            return j.Draw(Required(texture, "texture"), colorTable.colors, animationId, frameIndex, shadowJmp.get(),
                          shadowDirection, shadowOffset);
        })
        .Method("Draw", [](Jmp& j, platform::RawImage* rawImage, sprite::AtlasRectMap atlasRects, int animationId,
                           int frameIndex, float offsetX, float offsetY) {
            // The adapter is local and ends with this call; only the RawImage behind it lives on.
            sprite::RawImageWidget widget(Required(rawImage, "rawImage"));
            return j.Draw(widget, atlasRects, animationId, frameIndex, offsetX, offsetY);
        })
        .Function("IsCapeOnBottom", &Jmp::IsCapeOnBottom)
        .Method("GetRawData", [](Jmp& j, ColorTable colorTable, int animationId, int frameIndex) -> std::optional<Bytes> {
            auto raw = j.GetRawData(colorTable.colors, animationId, frameIndex);
            // Keeps a missing result distinct from raw data that is present but has no bytes.
            if (!raw) return std::nullopt;
            return Bytes(raw->begin(), raw->end());
        })
        .Property("colorTable", [](Jmp&, lua_State* L) { return PaletteView{Traits<JmpPtr>::Check(L, 1)}; },
                  [](Jmp& j, ColorTable colorTable) { j.colorTable = std::move(colorTable.colors); })
        .Field("bmps", &Jmp::bmps)
        .ReadOnly("picId", &Jmp::picId)
        .ReadOnly("rolePart", &Jmp::rolePart)
        .ReadOnly("width", &Jmp::width)
        .ReadOnly("height", &Jmp::height)
        .Constant("JMP_HEADER_SIZE", static_cast<double>(Jmp::JMP_HEADER_SIZE))
        .Constant("BMP_HEADER_SIZE", static_cast<double>(Jmp::BMP_HEADER_SIZE));
}

// The numbers are written out here and not taken from sprite::ERolePart, so both lists must be
// kept equal: script values are converted to that type in Jmp's constructor and in RolePicManager.
void RegisterRolePart(Binder& binder) {
    DefineEnum(binder, "", "ERolePart",
               {{"None", 0},     {"Body", 1},      {"Helm", 2},      {"Hair", 3},     {"Clothes", 4},  {"Boots", 5},
                {"Weapon", 6},   {"Wrist", 7},     {"Cape", 8},      {"BathBody", 9}, {"BathHair", 10},
                {"BathHelm", 11}, {"KissBody", 12}, {"KissHair", 13}, {"Shadow", 14},  {"BigHead", 15},
                {"SmallHead", 16}});
}

// Scripts name the tintable palette regions (`VasheColor.Tint`'s part) by these.
void RegisterColorPart(Binder& binder) {
    // These numbers must match sprite::EColorPart and cannot be exchanged with those of ERolePart:
    // Helm is 1 here but 2 there, and Boots is 9 here but 5 there.
    DefineEnum(binder, "", "EColorPart",
               {{"Helm", 1},   {"Hair", 2},   {"Skin", 3},        {"Clothes", 4}, {"Orna1", 5},
                {"Orna2", 6},  {"Orna3", 7},  {"Orna4", 8},       {"Boots", 9},   {"Weapon", 10},
                {"WeaponOrna", 11}, {"Wrist", 12}, {"Eye", 13},   {"Cape", 14},   {"Shadow", 15}});
}

void RegisterVasheColor(Binder& binder) {
    using V = VasheColor;
    // The color channels are set through setR, setG and setB with 8-bit values. The data property
    // hands out a new list at each read, so changing that list leaves the color alone.
    Define<VasheColor>(binder, ClassKind::Class, "", "VasheColor")
        .New<>()
        .New<std::uint8_t, std::uint8_t, std::uint8_t>()
        .Function("Copy", [](ColorTable source, ColorTable dest) {
            // Works on the copy held in dest; without the Store that follows, the script's array
            // or the sprite would not change.
            V::Copy(source.colors, dest.colors);
            dest.Store();
        })
        .Function("Tint", [](ColorTable colorTable, EColorPart part, int tint1, int tint2, int tint3, int tint4,
                             int tint5) {
            // The same palette is read and tinted, so a repeated call starts from colors that are
            // already tinted.
            V::Tint(colorTable.colors, part, tint1, tint2, tint3, tint4, tint5);
            colorTable.Store();
        })
        .Function("Tint", [](ColorTable dest, ColorTable source, EColorPart part, int tintR, int tintG, int tintB) {
            // The destination comes first here, while Copy takes the source first. Both arguments
            // are separate copies, so naming the same palette twice does not let writes to dest
            // disturb what is read from source.
            V::Tint(dest.colors, source.colors, part, tintR, tintG, tintB);
            dest.Store();
        })
        .Property("r", &V::r, [](V& c, std::uint8_t v) { c.setR(v); })
        .Property("g", &V::g, [](V& c, std::uint8_t v) { c.setG(v); })
        .Property("b", &V::b, [](V& c, std::uint8_t v) { c.setB(v); })
        .ReadOnly("data", [](V& c) { return std::vector<int>(c.data.begin(), c.data.end()); })
        .Constant("COLOR_TABLE_SIZE", static_cast<double>(V::COLOR_TABLE_SIZE))
        .Constant("COLOR_PART_SIZE", static_cast<double>(V::COLOR_PART_SIZE))
        .Constant("COLOR_BASE", static_cast<double>(V::COLOR_BASE));
}

void RegisterRolePicManager(Binder& binder) {
    using R = sprite::RolePicManager;
    // The picId parameters are 16-bit, so 65535 is the largest id that Get and GetJMP can be
    // given.
    Define<R>(binder, ClassKind::Class, "", "RolePicManager")
        .New<>()
        .Function("Init", &R::Init)
        .Function("Clear", &R::Clear)
        .Function("Get", [](ERolePart part, std::uint16_t picId, sprite::ActionFilter actions) {
            return R::Get(part, picId, actions);
        })
        .Function("GetJMP", [](ERolePart part, std::uint16_t picId, sprite::ActionFilter actions) {
            return R::GetJMP(part, picId, actions);
        });
}


// Scripts can hand these objects back to Draw in an atlas table; that conversion reads uvRect and
// ignores height and offset.
void RegisterAtlasRect(Binder& binder) {
    using sprite::AtlasRect;
    Define<AtlasRect>(binder, ClassKind::Class, "", "AtlasRect")
        .ReadOnly("height", &AtlasRect::height)
        .ReadOnly("offset", &AtlasRect::offset)
        .ReadOnly("uvRect", &AtlasRect::uvRect);
}

// The finished atlas goes to the script as (width, height, format, pixel
// bytes, {[atlas key] = AtlasRect}).
sprite::AtlasCallback ScriptAtlasCallback(LuaFunctionRef receiver) {
    // Without a script function the host gets an empty callback, which it can test for, and not a
    // wrapper around nothing.
    if (!receiver) return {};
    // Capturing receiver by value keeps its reference to the Lua function for as long as the host
    // holds the callback.
    return [receiver](int width, int height, int format, const std::vector<std::uint8_t>& rawData,
                      sprite::AtlasRectTable atlasRects) {
        // Each rectangle is copied into an object of its own, so a script can keep some of them
        // after atlasRects has gone out of scope at the end of the call.
        std::map<int, std::shared_ptr<sprite::AtlasRect>> rects;
        for (auto& [key, rect] : atlasRects) rects.emplace(key, std::make_shared<sprite::AtlasRect>(rect));
        receiver.Call(width, height, format, rawData, rects);
    };
}

void RegisterAtlasMaker(Binder& binder) {
    using sprite::JmpAtlasMaker;
    Define<JmpAtlasMaker>(binder, ClassKind::ComponentClass, "", "JmpAtlasMaker")
        .Function("GenerateAtlas",
                  [](JmpPtr jmp, std::optional<ColorTable> colorTable, LuaFunctionRef callback,
                     sprite::ActionFilter actions) {
                      // A palette left out by the script becomes an empty vector. The colors are
                      // moved out of the converted copy and are not stored back, so the script's
                      // palette is not changed through them.
                      JmpAtlasMaker::GenerateAtlas(std::move(jmp),
                                                   colorTable ? std::move(colorTable->colors) : std::vector<VasheColor>{},
                                                   ScriptAtlasCallback(std::move(callback)), std::move(actions));
                  })
        .StaticReadOnly("instance", [] { return &JmpAtlasMaker::instance(); });
}

void RegisterTexturePool(Binder& binder) {
    using sprite::TexturePool;
    // Scripts handle plain Texture2D objects while the pool works with PooledTexture, so Get and
    // Recycle wrap the pointer on the way in and Get unwraps the result. The total and max
    // properties can be written by scripts as well as read.
    Define<TexturePool>(binder, ClassKind::StaticClass, "", "TexturePool")
        .Function("SetMaxTextureSize", &TexturePool::SetMaxTextureSize)
        .Function("Get",
                  [](Texture2D* texture, int width, int height, int format) {
                      return TexturePool::Get(PooledTexture(texture), width, height, format).get();
                  })
        .Function("Recycle", [](Texture2D* texture) { TexturePool::Recycle(PooledTexture(texture)); })
        .Function("Clear", &TexturePool::Clear)
        .Function("CalMemoryAllocated", &TexturePool::CalMemoryAllocated)
        .Function("ShowTextures", &TexturePool::ShowTextures)
        .StaticProperty("total", &TexturePool::total, &TexturePool::setTotal)
        .StaticProperty("max", &TexturePool::max, &TexturePool::setMax);
}

}  // namespace

// Texture2D is not defined here although Jmp and TexturePool take it as an argument;
// RegisterTexture2DSurface has to be called for that.
void RegisterSpriteSurface(Binder& binder) {
    Binder::SubsystemScope scope(binder, subsystems::kSpritesAndCharacters);
    RegisterBmp(binder);
    RegisterJmp(binder);
    RegisterRolePart(binder);
    RegisterColorPart(binder);
    RegisterVasheColor(binder);
    RegisterRolePicManager(binder);
    RegisterAtlasRect(binder);
    RegisterAtlasMaker(binder);
    RegisterTexturePool(binder);
}

}  // namespace quarnel::binding
