/*
 * Gives scripts lists, arrays and dictionaries that behave like the language library's, with views
 * and enumerators over them. Contents live in ScriptList and ScriptDictionary; views and
 * enumerators hold shared pointers to these, so they show later changes and keep the collection
 * alive. A single Enumerator class walks every kind of collection through a Source, a set of
 * functions made by ListSource or EntrySource. The templates Enumerable, ReadableList and
 * WritableList add the common methods to each class. A pass ends with an error if the collection's
 * version changes, and MoveNext must come before Current.
 */
#include "binder/ClassBuilder.h"
#include "binding/ScriptDictionary.h"
#include "binding/SameValue.h"
#include "binding/ScriptList.h"
#include "binding/Subsystems.h"
#include "binding/Surface.h"

#include <functional>

// The language library's collections as host values. LuaJIT has no __pairs,
// so besides GetEnumerator/MoveNext/Current every collection offers Pairs():
//     for i, v in list:Pairs() do ... end       -- zero-based index, value
//     for k, v in dict:Pairs() do ... end       -- key, value
// Host members that return lists keep returning Lua tables.
namespace quarnel::binding {
namespace {

// Dictionary's two view classes append ".Dictionary" to this, so scripts find them inside the
// Dictionary class's own table.
constexpr const char* kGeneric = "System.Collections.Generic";

// Holds its own two values and no link to the dictionary: a pair taken during a pass keeps the old
// value when the key is set again later.
struct KeyValuePair {
    ScriptValue key;
    ScriptValue value;
};

// A live view: its count and lookups go straight to the dictionary, and nothing is copied.
struct KeyCollection {
    std::shared_ptr<ScriptDictionary> dictionary;
};

struct ValueCollection {
    std::shared_ptr<ScriptDictionary> dictionary;
};

// A read-only view of a list: changes to the list show through it.
struct ReadOnlyCollection {
    std::shared_ptr<ScriptList> list;
};

// One pass over a collection; a change to the collection ends it with an error.
class Enumerator {
public:
    // These functions are all that Enumerator knows of a collection. Each captures a shared
    // pointer, so the collection outlives any enumerator over it, even when the script has dropped
    // its own reference.
    struct Source {
        std::function<std::size_t()> count;
        std::function<std::uint64_t()> version;
        // Current, and the two values Pairs() yields, of the item at an index.
        std::function<ScriptValue(lua_State*, std::size_t)> current;
        // Must push exactly two values, because NextPair tells Lua to take two.
        std::function<void(lua_State*, std::size_t)> pushPair;
    };
    // Members are initialized in declaration order, so source_ is filled before expected_ asks it
    // for the version. The call must go through source_, as the parameter has already been moved
    // from.
    explicit Enumerator(Source source) : source_(std::move(source)), expected_(source_.version()) {}

    bool MoveNext() {
        // The version is compared before anything moves, so even a change made after the last item
        // raises the error instead of ending the pass quietly.
        if (source_.version() != expected_) throw platform::StateError("the collection was changed during the enumeration");
        // The position stops one past the last item and does not grow further. With two items it
        // goes 0, 1, 2, 3: the calls return true, true, false, and every later call returns false
        // at 3.
        if (position_ <= source_.count()) ++position_;
        return position_ <= source_.count();
    }
    std::size_t index() const {
        // The count is asked for again at each read, so if the collection has shrunk below the
        // position since the last MoveNext, this throws instead of reading past the end.
        if (position_ == 0 || position_ > source_.count()) throw platform::StateError("no current item: call MoveNext first");
        return position_ - 1;
    }
    ScriptValue Current(lua_State* L) { return source_.current(L, index()); }
    void PushPair(lua_State* L) { source_.pushPair(L, index()); }
    void Reset() {
        position_ = 0;
        // Taking the current version as well lets an enumerator that was stopped by a change start
        // over.
        expected_ = source_.version();
    }

private:
    Source source_;
    std::uint64_t expected_;
    // One past the current item; 0 before the first.
    std::size_t position_ = 0;
};

using EnumeratorPtr = std::shared_ptr<Enumerator>;

// The shared owner of the instance a method is called on.
template <class T>
std::shared_ptr<T> SharedSelf(lua_State* L) {
    // Index 1 holds the object a method is called on. The plain reference the builder passes
    // cannot extend the object's life, so views and enumerators take the shared pointer from the
    // stack instead.
    return Traits<std::shared_ptr<T>>::Check(L, 1);
}

// A host value handed to the script as a ScriptValue (a reference to its box).
template <class T>
ScriptValue AsValue(lua_State* L, std::shared_ptr<T> value) {
    // The value passes through the Lua stack because a LuaRef can only be taken from there. The
    // pop afterwards leaves the stack at its former height.
    binding::Push(L, value);
    ScriptValue held(LuaRef::FromStack(L, -1));
    lua_pop(L, 1);
    return held;
}

// Lua's generic for calls this once per step with its state and control values. Both are ignored,
// since the progress is kept in the enumerator stored as the closure's first upvalue.
int NextPair(lua_State* L) {
    // MoveNext throws when the collection has changed. This is a bare Lua C function and not a
    // builder method, so it has to go through Guarded itself.
    return Binder::Guarded(L, "Pairs", [&] {
        Enumerator& enumerator = Required(Traits<Enumerator*>::Check(L, lua_upvalueindex(1)), "enumerator");
        if (!enumerator.MoveNext()) {
            // A nil first value ends the loop. Lists therefore yield the index first, which lets a
            // nil item pass through without stopping it.
            lua_pushnil(L);
            return 1;
        }
        enumerator.PushPair(L);
        return 2;
    });
}

// The generic for's iterator over a fresh enumerator.
LuaRef PairsOf(lua_State* L, EnumeratorPtr enumerator) {
    binding::Push(L, enumerator);
    // The closure takes the enumerator off the stack as its upvalue and so keeps it alive for the
    // whole loop. One value, the closure, is left to pop.
    lua_pushcclosure(L, NextPair, 1);
    LuaRef iterator = LuaRef::FromStack(L, -1);
    lua_pop(L, 1);
    return iterator;
}

// A list of "a" and "b" gives 0, "a" and then 1, "b" through Pairs, while Current gives only the
// items.
Enumerator::Source ListSource(std::shared_ptr<ScriptList> list) {
    return {[list] { return list->Count(); }, [list] { return list->version(); },
            [list](lua_State*, std::size_t i) { return list->items()[i]; },
            [list](lua_State* L, std::size_t i) {
                lua_pushnumber(L, static_cast<lua_Number>(i));
                list->items()[i].Push(L);
            }};
}

// Serves the dictionary and both of its views. With keysAndValues set, Pairs yields key and value
// and does not use current; otherwise it yields a zero-based index and whatever current picks from
// the entry.
Enumerator::Source EntrySource(std::shared_ptr<ScriptDictionary> dictionary,
                               std::function<ScriptValue(lua_State*, const ScriptDictionary::Entry&)> current,
                               bool keysAndValues) {
    return {[dictionary] { return dictionary->Count(); }, [dictionary] { return dictionary->version(); },
            [dictionary, current](lua_State* L, std::size_t i) { return current(L, dictionary->entries()[i]); },
            [dictionary, current, keysAndValues](lua_State* L, std::size_t i) {
                const ScriptDictionary::Entry& entry = dictionary->entries()[i];
                if (keysAndValues) {
                    // Entries store the key in the dictionary's own form, and ValueOf turns it
                    // back into the script's value.
                    ScriptDictionary::ValueOf(entry.first).Push(L);
                    entry.second.Push(L);
                } else {
                    lua_pushnumber(L, static_cast<lua_Number>(i));
                    current(L, entry).Push(L);
                }
            }};
}

ScriptValue PairOf(lua_State* L, const ScriptDictionary::Entry& entry) {
    // Builds a new pair object at each read of Current. Pairs avoids that cost by pushing key and
    // value directly.
    return AsValue(L, std::make_shared<KeyValuePair>(KeyValuePair{ScriptDictionary::ValueOf(entry.first), entry.second}));
}
ScriptValue KeyOfEntry(lua_State*, const ScriptDictionary::Entry& entry) { return ScriptDictionary::ValueOf(entry.first); }
ScriptValue ValueOfEntry(lua_State*, const ScriptDictionary::Entry& entry) { return entry.second; }

// A linear search that returns the zero-based position of the first match, or -1. Of several equal
// items, only the first is found.
int IndexOf(lua_State* L, const std::vector<ScriptValue>& items, const ScriptValue& value) {
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (SameValue(L, items[i], value)) return static_cast<int>(i);
    }
    return -1;
}

// GetEnumerator and Pairs over what `source` makes of the collection's shared owner.
template <class T, class S>
void Enumerable(ClassBuilder<T>& builder, S source) {
    // Each call makes a new enumerator, so nested loops over the same collection keep separate
    // positions.
    builder
        .Method("GetEnumerator",
                [source](T&, lua_State* L) { return std::make_shared<Enumerator>(source(SharedSelf<T>(L))); })
        .Method("Pairs", [source](T&, lua_State* L) {
            return PairsOf(L, std::make_shared<Enumerator>(source(SharedSelf<T>(L))));
        });
}

// What List, Array and ReadOnlyCollection read alike; `list` finds the list.
template <class T, class F>
void ReadableList(ClassBuilder<T>& builder, F list) {
    // ToTable and the array conversion return the items by value, so a script can change the table
    // it gets without touching the list.
    builder.ReadOnly("Count", [list](T& self) { return static_cast<double>(list(self).Count()); })
        .Method("get_Item", [list](T& self, int i) { return list(self).At(i); })
        .Method("Contains", [list](T& self, lua_State* L, ScriptValue v) { return IndexOf(L, list(self).items(), v) >= 0; })
        .Method("IndexOf", [list](T& self, lua_State* L, ScriptValue v) { return IndexOf(L, list(self).items(), v); })
        .Method("ToTable", [list](T& self) { return list(self).items(); })
        .AsArray([list](T& self) { return list(self).items(); })
        .Operator("__len", [list](T* self, VarArgs) { return static_cast<double>(list(Required(self, "list")).Count()); });
}

// List and Array are ScriptLists themselves, so finding the list is the identity;
// ReadOnlyCollection has to follow its pointer.
ScriptList& Itself(ScriptList& list) { return list; }

template <class T>
void WritableList(ClassBuilder<T>& builder) {
    ReadableList(builder, &Itself);
    // ToArray copies the items, so later changes to either collection do not show in the other.
    builder.Method("set_Item", [](T& l, int i, ScriptValue v) { l.Set(i, std::move(v)); })
        .Method("ToArray", [](T& l) { return std::make_shared<ScriptArray>(l.items()); });
    Enumerable(builder, [](std::shared_ptr<T> self) { return ListSource(self); });
}

void RegisterLists(Binder& binder) {
    using List = ScriptGenericList;
    auto list = Define<List>(binder, ClassKind::Class, kGeneric, "List")
                    .NewWith([] { return std::make_shared<List>(); })
                    .NewWith([](std::vector<ScriptValue> items) { return std::make_shared<List>(std::move(items)); })
                    .Method("Add", [](List& l, ScriptValue v) { l.Add(std::move(v)); })
                    .Method("AddRange", [](List& l, std::vector<ScriptValue> items) {
                        // items is this call's own vector, so l can grow without disturbing the
                        // loop, and the values can be moved out.
                        for (auto& item : items) l.Add(std::move(item));
                    })
                    .Method("Insert", [](List& l, int i, ScriptValue v) { l.Insert(i, std::move(v)); })
                    .Method("Remove", [](List& l, lua_State* L, ScriptValue v) {
                        // Removes the first match only and reports whether there was one.
                        const int at = IndexOf(L, l.items(), v);
                        if (at >= 0) l.RemoveAt(at);
                        return at >= 0;
                    })
                    .Method("RemoveAt", &List::RemoveAt)
                    .Method("Clear", &List::Clear)
                    .Method("AsReadOnly", [](List&, lua_State* L) {
                        return std::make_shared<ReadOnlyCollection>(ReadOnlyCollection{SharedSelf<List>(L)});
                    });
    WritableList(list);

    auto array = Define<ScriptArray>(binder, ClassKind::Class, "System", "Array")
                     .NewWith([](int length) {
                         // The check has to precede the cast: -1 converted to std::size_t would
                         // become the largest possible length. Zero is allowed and gives an empty
                         // array.
                         if (length < 0) throw platform::ArgumentError("an array length is not negative");
                         return std::make_shared<ScriptArray>(std::vector<ScriptValue>(static_cast<std::size_t>(length)));
                     })
                     .Function("FromTable",
                               [](std::vector<ScriptValue> items) { return std::make_shared<ScriptArray>(std::move(items)); })
                     .ReadOnly("Length", [](ScriptArray& a) { return static_cast<double>(a.Count()); });
    WritableList(array);

    // There is no constructor, as AsReadOnly hands these out, and only the reading methods are
    // added, so the view offers scripts no way to change the list.
    auto readOnly = Define<ReadOnlyCollection>(binder, ClassKind::Class, "System.Collections.ObjectModel", "ReadOnlyCollection");
    // The return type must be written out. Without it the lambda would return a copy of the list,
    // which does not fit the reference that is wanted.
    ReadableList(readOnly, [](ReadOnlyCollection& c) -> ScriptList& { return *c.list; });
    Enumerable(readOnly, [](std::shared_ptr<ReadOnlyCollection> self) { return ListSource(self->list); });
}

void RegisterDictionary(Binder& binder) {
    using D = ScriptDictionary;
    // Every lookup, insertion and removal by key goes through this one conversion, so a key is
    // found again in the same form in which it was stored.
    auto key = [](const ScriptValue& v) { return D::KeyOf(v); };
    auto dictionary =
        Define<D>(binder, ClassKind::Class, kGeneric, "Dictionary")
            .New<>()
            .ReadOnly("Count", [](D& d) { return static_cast<double>(d.Count()); })
            .Method("get_Item",
                    [key](D& d, ScriptValue k) {
                        const ScriptValue* found = d.Find(key(k));
                        // A missing key is an error here; TryGetValue is the form that reports it
                        // without one.
                        if (!found) throw platform::ArgumentError("the key is not in the dictionary");
                        return *found;
                    })
            .Method("set_Item", [key](D& d, ScriptValue k, ScriptValue v) { d.Set(key(k), std::move(v)); })
            .Method("Add", [key](D& d, ScriptValue k, ScriptValue v) { d.Add(key(k), std::move(v)); })
            .Method("Remove", [key](D& d, ScriptValue k) { return d.Remove(key(k)); })
            .Method("ContainsKey", [key](D& d, ScriptValue k) { return d.ContainsKey(key(k)); })
            .Method("ContainsValue", [](D& d, lua_State* L, ScriptValue v) {
                // Values have no index, so this visits the entries one by one until a match is
                // found.
                for (const auto& entry : d.entries()) {
                    if (SameValue(L, entry.second, v)) return true;
                }
                return false;
            })
            // The value, or nil: the language library's TryGetValue without its out parameter.
            .Method("TryGetValue", [key](D& d, ScriptValue k) {
                const ScriptValue* found = d.Find(key(k));
                // Returns two results. The first tells a missing key from a stored nil: a missing
                // key gives false, nil and a stored nil gives true, nil.
                return std::make_tuple(found != nullptr, found ? *found : ScriptValue());
            })
            .Method("Clear", &D::Clear)
            .ReadOnly("Keys", [](D&, lua_State* L) { return std::make_shared<KeyCollection>(KeyCollection{SharedSelf<D>(L)}); })
            .ReadOnly("Values", [](D&, lua_State* L) {
                return std::make_shared<ValueCollection>(ValueCollection{SharedSelf<D>(L)});
            })
            .Operator("__len", [](D* d, VarArgs) { return static_cast<double>(Required(d, "dictionary").Count()); });
    Enumerable(dictionary, [](std::shared_ptr<D> self) { return EntrySource(self, &PairOf, true); });

    auto keys = Define<KeyCollection>(binder, ClassKind::Class, std::string(kGeneric) + ".Dictionary", "KeyCollection")
                    .ReadOnly("Count", [](KeyCollection& c) { return static_cast<double>(c.dictionary->Count()); })
                    .Method("Contains", [key](KeyCollection& c, ScriptValue k) { return c.dictionary->ContainsKey(key(k)); });
    // The views pass false, so Pairs over the keys of {x = 5} yields 0, "x", while Pairs over the
    // dictionary yields "x", 5.
    Enumerable(keys, [](std::shared_ptr<KeyCollection> self) { return EntrySource(self->dictionary, &KeyOfEntry, false); });
    auto values = Define<ValueCollection>(binder, ClassKind::Class, std::string(kGeneric) + ".Dictionary", "ValueCollection")
                      .ReadOnly("Count", [](ValueCollection& c) { return static_cast<double>(c.dictionary->Count()); });
    Enumerable(values, [](std::shared_ptr<ValueCollection> self) { return EntrySource(self->dictionary, &ValueOfEntry, false); });

    // PairOf pushes objects of this class when a script reads Current, so it must be registered
    // before scripts run, but not before the dictionary.
    Define<KeyValuePair>(binder, ClassKind::Class, kGeneric, "KeyValuePair")
        .NewWith([](ScriptValue k, ScriptValue v) {
            return std::make_shared<KeyValuePair>(KeyValuePair{std::move(k), std::move(v)});
        })
        .ReadOnly("Key", [](KeyValuePair& p) { return p.key; })
        .ReadOnly("Value", [](KeyValuePair& p) { return p.value; });
}

void RegisterEnumerator(Binder& binder) {
    // Scripts get these from GetEnumerator. The first item is available only after one MoveNext,
    // and Reset returns to the position before it.
    Define<Enumerator>(binder, ClassKind::Class, "System.Collections", "IEnumerator")
        .Method("MoveNext", &Enumerator::MoveNext)
        .Method("Reset", &Enumerator::Reset)
        .ReadOnly("Current", [](Enumerator& e, lua_State* L) { return e.Current(L); });
}

}  // namespace

void RegisterCollectionSurface(Binder& binder) {
    Binder::SubsystemScope scope(binder, subsystems::kEngineAndLibrary);
    RegisterEnumerator(binder);
    RegisterLists(binder);
    RegisterDictionary(binder);
}

}  // namespace quarnel::binding
