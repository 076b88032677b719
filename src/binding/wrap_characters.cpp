/*
 * Lets scripts build, draw and adjust a layered character through its drawer component. Two small
 * types bridge what the general binder does not cover: one turns a Lua table of rectangles into
 * the C++ table that DrawSpecial takes, the other stores a script function so that it can be read
 * back later. Their conversions must be declared before RegisterCharacterSurface, whose
 * registrations use them. The two build methods share one template that sorts a flat argument list
 * into picture ids, tint codes and an action filter.
 */
#include "binder/ClassBuilder.h"
#include "binding/PooledTexture.h"
#include "binding/Subsystems.h"
#include "binding/Surface.h"
#include "platform/ui/RawImage.h"
#include "sprite/JmpDrawer.h"

#include <string>

namespace quarnel::binding {
namespace {

using platform::RawImage;
using platform::Texture2D;
using sprite::JmpDrawer;

// Frames of another atlas as a script hands them over: {[atlas key] =
// AtlasRect}, the table an atlas callback receives.
struct ScriptAtlasRects {
    // The wrapper is a type of its own so that the Traits specialization below applies to it alone
    // and not to AtlasRectTable everywhere.
    sprite::AtlasRectTable rects;
};

// The drawer's listener when a script set it, so reading it back gives the
// script's own function.
struct ScriptListener {
    LuaFunctionRef function;
    // The call operator lets the struct be stored in the drawer's std::function. It does not test
    // the reference, so SetListener must never store an empty one.
    void operator()() const { function.Call(); }
};

}  // namespace

// A specialization has to sit in the namespace of its template, which is why the unnamed namespace
// is closed before it and opened again afterwards.
template <>
struct Traits<ScriptAtlasRects> {
    // Only the outer type is tested. A table with wrong contents passes here and is refused by
    // Check.
    static bool Is(lua_State* L, int i) { return lua_istable(L, i); }
    static ScriptAtlasRects Check(lua_State* L, int i) {
        if (!Is(L, i)) throw BadArgument(i, Expected(L, i, "table of AtlasRect by atlas key"));
        // A negative index counts from the top of the stack and would shift with the pushes below,
        // so it is made absolute first. With five values on the stack, -1 becomes 5 - 1 + 1 = 5.
        const int table = i < 0 ? lua_gettop(L) + i + 1 : i;
        ScriptAtlasRects result;
        lua_pushnil(L);
        // lua_next takes the key off the stack and pushes the next key and its value, or pushes
        // nothing at the end, which leaves the stack as it was on entry.
        while (lua_next(L, table) != 0) {
            Box* box = Binder::ToBox(L, -1);
            auto* rect =
                box ? static_cast<sprite::AtlasRect*>(Binder::CastValue(*box, ClassOf<sprite::AtlasRect>(L))) : nullptr;
            // lua_type is used because lua_isnumber would also accept a string such as "7". Key
            // and value are both popped before the throw, so the stack is balanced on this path
            // too.
            if (lua_type(L, -2) != LUA_TNUMBER || !rect) {
                lua_pop(L, 2);
                throw BadArgument(i, "entries are AtlasRect values under numeric atlas keys");
            }
            // The rectangle is copied, so the result does not depend on the script's object. A
            // fractional key is cut toward zero: 7.9 is stored under 7.
            result.rects[static_cast<int>(lua_tonumber(L, -2))] = *rect;
            // Only the value goes; the key must stay for the next lua_next call.
            lua_pop(L, 1);
        }
        return result;
    }
};

namespace {

using Pictures = JmpDrawer::PictureIds;
using Tints = JmpDrawer::TintCodes;
using U16 = std::uint16_t;
using I32 = std::int32_t;

// The fifteen script arguments of a build: nine picture ids, five tint codes, the actions.
template <void (JmpDrawer::*Build)(const Pictures&, const Tints&, const sprite::ActionFilter&)>
void GenerateFromScript(JmpDrawer& d, U16 body, U16 hair, U16 helm, U16 wrist, U16 boots, U16 clothes, U16 equip,
                        U16 weapon, U16 cape, I32 tint1, I32 tint2, I32 tint3, I32 tint4, I32 tint5,
                        sprite::ActionFilter actions) {
    (d.*Build)({body, hair, helm, wrist, boots, clothes, equip, weapon, cape}, {tint1, tint2, tint3, tint4, tint5},
               actions);
}

LuaFunctionRef ListenerOf(const JmpDrawer& d) {
    // target returns null unless the std::function holds exactly a ScriptListener. An unset
    // listener or one set by C++ code therefore reads as an empty reference.
    const auto* listener = d.luaListener.target<ScriptListener>();
    return listener ? listener->function : LuaFunctionRef{};
}

void SetListener(JmpDrawer& d, LuaFunctionRef function) {
    if (function) {
        d.luaListener = ScriptListener{std::move(function)};
    } else {
        // Clearing the std::function itself keeps "no listener" visible to a plain test of
        // luaListener.
        d.luaListener = nullptr;
    }
}

}  // namespace

void RegisterCharacterSurface(Binder& binder) {
    Binder::SubsystemScope scope(binder, subsystems::kSpritesAndCharacters);
    Define<JmpDrawer>(binder, ClassKind::ComponentClass, "", "JmpDrawer")
        .BaseName("Component")
        .Method("GenerateAndDraw", &GenerateFromScript<&JmpDrawer::GenerateAndDraw>)
        .Method("GenerateAndDraw2", &GenerateFromScript<&JmpDrawer::GenerateAndDraw2>)
        .Method("Draw", [](JmpDrawer& d, int animationId, int frame) { return d.Draw(animationId, frame, false); })
        .Method("Draw", [](JmpDrawer& d, int animationId, int frame, bool mirror) {
            return d.Draw(animationId, frame, mirror);
        })
        .Method("DrawSpecial", [](JmpDrawer& d, Texture2D* texture, int width, int height, ScriptAtlasRects rects) {
            // rects belongs to this call alone, so its table can be moved on instead of copied.
            d.DrawSpecial(PooledTexture(texture), width, height, std::move(rects.rects));
        })
        .Method("DrawDefault", &JmpDrawer::DrawDefault)
        .Method("GetFrameCount", &JmpDrawer::GetFrameCount)
        .Method("GetHeight", &JmpDrawer::GetHeight)
        .Method("Disable", &JmpDrawer::Disable)
        .Property("rawImage", [](JmpDrawer& d) { return d.rawImage.get(); },
                  [](JmpDrawer& d, RawImage* rawImage) { d.rawImage = rawImage; })
        .Property("atlas", [](JmpDrawer& d) { return d.atlas.get(); },
                  [](JmpDrawer& d, Texture2D* texture) { d.atlas = PooledTexture(texture); })
        .Property("luaListener", &ListenerOf, &SetListener)
        .Field("offsetX", &JmpDrawer::offsetX)
        .Field("offsetY", &JmpDrawer::offsetY)
        .Property("color", [](JmpDrawer& d) { return d.color(); }, [](JmpDrawer& d, platform::Color c) { d.setColor(c); })
        .ReadOnly("active", [](JmpDrawer& d) { return d.active(); });
}

}  // namespace quarnel::binding
