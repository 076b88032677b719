/*
 * Exercises the host's lists, arrays, read-only views and dictionaries from Lua, including the
 * errors they raise on misuse. Most tests build a collection in one chunk, leave the results in
 * globals and compare them as joined text. The collections count from 0, while the plain Lua
 * tables that gather results count from 1. Later checks in a test work on what earlier lines left
 * behind, so their order matters.
 */
#include "script/ScriptFixture.h"

namespace quarnel::test {
namespace {

class CollectionSurfaceTest : public ScriptFixture {
protected:
    void SetUp() override {
        ScriptFixture::SetUp();
        host->Initialize();
        // G is a global, so each later chunk can use the short name.
        Run("G = System.Collections.Generic");
    }
};

TEST_F(CollectionSurfaceTest, ListsChangeAndIterateLikeTheLanguageLibrarysLists) {
    // The two inserts turn b,d into a,b,d and then a,b,c,d. An enumerator starts in front of the
    // first element, and Reset puts it back there, so MoveNext has to come before Current is read.
    Run(R"(
        list = G.List.New()
        list:Add('b'); list:Add('d'); list:Insert(0, 'a'); list:Insert(2, 'c')
        seen = {}
        for i, v in list:Pairs() do seen[#seen + 1] = i .. '=' .. v end
        walked = {}
        local e = list:GetEnumerator()
        while e:MoveNext() do walked[#walked + 1] = e.Current end
        e:Reset(); e:MoveNext(); first = e.Current
    )");
    EXPECT_EQ(Eval("table.concat(seen, ' ')"), "0=a 1=b 2=c 3=d");
    EXPECT_EQ(Eval("table.concat(walked)"), "abcd");
    EXPECT_EQ(Eval("first"), "a");
    // Four results are glued together: Count 4, length 4, element b at index 1 and element d at
    // index 3.
    EXPECT_EQ(Eval("list.Count .. #list .. list[1] .. list:get_Item(3)"), "44bd");
    // Step by step: a,b,c,d becomes a,B,c,d, then a,B,d once c is removed, then B,d once index 0
    // is dropped.
    Run("list[1] = 'B'; removed = list:Remove('c'); list:RemoveAt(0)");
    EXPECT_EQ(Eval("table.concat(list:ToTable(), ',')"), "B,d");
    EXPECT_EQ(Eval("removed and not list:Remove('zz')"), "true");
    // The text is 1 for the index of d followed by -1 for the missing a.
    EXPECT_EQ(Eval("list:IndexOf('d') .. list:IndexOf('a')"), "1-1");
    Run("t = {}; list:Add(t)");
    // Tables are matched by identity, so a new empty table is not found.
    EXPECT_EQ(Eval("list:Contains(t) and not list:Contains({})"), "true");
    EXPECT_EQ(Eval("G.List.New({1, 2, 3}).Count"), "3");

    struct Failure {
        const char* chunk;
        const char* error;
    };
    // The list holds B, d and t here, which gives the count of 3 in the first message. The loop
    // case adds an element before the enumeration notices the change, so it has to stay behind the
    // case that names the count.
    for (const Failure& f : {Failure{"return list[7]", "index 7 is out of range (count 3)"},
                             Failure{"list:Insert(9, 1)", "out of range"},
                             Failure{"for _, v in list:Pairs() do list:Add(v) end", "changed during the enumeration"},
                             Failure{"local e = list:GetEnumerator(); return e.Current", "call MoveNext first"}}) {
        const std::string call = std::string("select(2, pcall(function() ") + f.chunk + " end))";
        EXPECT_NE(Eval(call).find(f.error), std::string::npos) << f.chunk << ": " << Eval(call);
    }
}

TEST_F(CollectionSurfaceTest, ArraysHaveAFixedLengthAndReadOnlyViewsFollowTheirList) {
    Run(R"(
        arr = System.Array.New(3)
        arr[0] = 'x'; arr[2] = 'z'
        list = G.List.New({'p'})
        view = list:AsReadOnly()
        list:Add('q')
        fromList = list:ToArray()
    )");
    // A slot that was never set reads as nil, so the parts are 3, nil and z.
    EXPECT_EQ(Eval("arr.Length .. tostring(arr[1]) .. arr[2]"), "3nilz");
    EXPECT_NE(Eval("select(2, pcall(function() arr:Add(1) end))"), "nil");
    EXPECT_EQ(Eval("arr.Add"), "nil");
    // q was added after the view was made, and the view still shows it.
    EXPECT_EQ(Eval("view.Count .. view[1]"), "2q");
    EXPECT_EQ(Eval("view.Add == nil and view.set_Item == nil"), "true");
    EXPECT_EQ(Eval("fromList.Length .. System.Array.FromTable({4, 5}).Length"), "22");
    Run("n = 0; for _, v in view:Pairs() do n = n + 1 end");
    EXPECT_EQ(Eval("n"), "2");
}

// A host member taking an array takes a host list or array as well.
TEST_F(CollectionSurfaceTest, HostMembersTakingArraysTakeHostCollections) {
    Run("list = G.List.New({'a', 'b'}); list:Add('c')");
    EXPECT_EQ(Eval("System.String.Join(',', list)"), "a,b,c");
    EXPECT_EQ(Eval("System.String.Join('-', list:AsReadOnly())"), "a-b-c");
    EXPECT_EQ(Eval("System.String.Join('+', System.Array.FromTable({'x', 'y'}))"), "x+y");
    EXPECT_EQ(Eval("G.List.New(list).Count"), "3");
    // The message numbers elements from 1, as Lua does, although the list itself counts from 0.
    EXPECT_NE(Eval("select(2, pcall(System.String.Join, ',', G.List.New({{}})))").find("array element 1 has the wrong type"),
              std::string::npos);
    // A dictionary is no substitute for an array and is refused.
    EXPECT_NE(Eval("select(2, pcall(System.String.Join, ',', G.Dictionary.New()))").find("array table expected"), std::string::npos);
}

TEST_F(CollectionSurfaceTest, DictionariesKeepInsertionOrderAndOfferKeysValuesAndPairs) {
    // Removing 2 leaves one, three and true; assigning to the existing key one changes its value
    // but not its place. The chunk also reuses the global name pairs for its results, so later
    // chunks in this test cannot call Lua's own pairs.
    Run(R"(
        d = G.Dictionary.New()
        d:Add('one', 1); d:Add(2, 'two'); d['three'] = 3; d:Add(true, 'yes')
        d:Remove(2)
        d['one'] = 'uno'
        keys, values, pairs = {}, {}, {}
        for _, k in d.Keys:Pairs() do keys[#keys + 1] = tostring(k) end
        for _, v in d.Values:Pairs() do values[#values + 1] = tostring(v) end
        local e = d:GetEnumerator()
        while e:MoveNext() do pairs[#pairs + 1] = tostring(e.Current.Key) .. ':' .. tostring(e.Current.Value) end
        found, value = d:TryGetValue('three')
        missing = select(2, d:TryGetValue('none'))
    )");
    EXPECT_EQ(Eval("table.concat(keys, ',')"), "one,three,true");
    EXPECT_EQ(Eval("table.concat(values, ',')"), "uno,3,yes");
    EXPECT_EQ(Eval("table.concat(pairs, ',')"), "one:uno,three:3,true:yes");
    // TryGetValue returns a flag and a value, and the value is nil for a missing key.
    EXPECT_EQ(Eval("tostring(found) .. value .. tostring(missing)"), "true3nil");
    EXPECT_EQ(Eval("d.Count .. #d .. d.Keys.Count .. d.Values.Count"), "3333");
    EXPECT_EQ(Eval("d:ContainsKey('three') and not d:ContainsKey(2) and d.Keys:Contains(true)"), "true");
    // The value 1 was replaced by uno, so it is no longer found.
    EXPECT_EQ(Eval("d:ContainsValue('uno') and not d:ContainsValue(1)"), "true");
    EXPECT_EQ(Eval("G.KeyValuePair.New('k', 5).Value"), "5");
    Run("n = 0; for k, v in d:Pairs() do n = n + 1; last = tostring(k) .. '=' .. tostring(v) end");
    EXPECT_EQ(Eval("n .. ' ' .. last"), "3 true=yes");

    // In order: a duplicate key, a table as key, reading an absent key, a NaN key, and a change
    // during enumeration. The last one removes an entry before it fails, so no check on the
    // contents may follow it without a fresh start.
    for (const char* bad : {"d:Add('one', 1)", "d[{}] = 1", "return d['absent']", "d:Add(0/0, 1)",
                            "for k in d:Pairs() do d:Remove(k) end"}) {
        EXPECT_EQ(Eval(std::string("pcall(function() ") + bad + " end)"), "false") << bad;
    }
    Run("d:Clear()");
    EXPECT_EQ(Eval("d.Count"), "0");
}

}  // namespace
}  // namespace quarnel::test
