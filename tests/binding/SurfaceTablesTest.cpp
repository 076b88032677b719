/*
 * Checks the script surface of an initialised host against a text list of the tables it should
 * offer. ReadTables parses the list into Table records, Checker looks up each one in the binder,
 * and the differences are gathered as sentences so that one run shows them together. Further tests
 * look at subsystem names and run the generated annotations as Lua. The last test feeds in a
 * deliberately wrong list, which guards against a Checker that stays silent.
 */
#include "script/ScriptFixture.h"

#include "binder/ClassBuilder.h"
#include "binding/SurfaceLuaAnnotations.h"
#include "binding/SurfaceModel.h"
#include "script/LuaState.h"

#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>

namespace quarnel::test {
namespace {

using binding::Binder;
using binding::ClassInfo;

// One table of tests/binding/data/surface_tables.txt.
struct Table {
    std::string name;
    // Key to the words of its value. A key repeated within one table replaces the earlier value.
    std::map<std::string, std::vector<std::string>> fields;
    // Member name -> why it is not registered.
    std::map<std::string, std::string> gaps;

    // A missing key gives an empty list, so callers can loop without testing for it. That list is
    // static because the function returns a reference, which a local could not outlive.
    const std::vector<std::string>& Field(const std::string& key) const {
        static const std::vector<std::string> none;
        auto it = fields.find(key);
        return it == fields.end() ? none : it->second;
    }
    // Joins the words with single spaces, so "kind: static class" comes back as "static class"
    // however it was spaced. A missing key gives "".
    std::string Text(const std::string& key) const {
        std::string text;
        for (const std::string& word : Field(key)) text += (text.empty() ? "" : " ") + word;
        return text;
    }
};

std::vector<std::string> Words(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> words;
    for (std::string word; in >> word;) words.push_back(word);
    return words;
}

// A line that starts in the first column opens a table, and the indented "key: words" lines below
// it belong to that table. Blank lines and lines with # in the first column are skipped.
std::vector<Table> ReadTables(std::istream& in) {
    std::vector<Table> tables;
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line.front() == '#') continue;
        if (line.front() != ' ') {
            tables.push_back({line, {}, {}});
            continue;
        }
        const std::size_t colon = line.find(':');
        // An indented line is an error when no table is open yet or when it has no colon, so a
        // typing slip stops the test instead of dropping a check.
        if (tables.empty() || colon == std::string::npos) throw std::runtime_error("stray line: " + line);
        // Cuts at the first colon, so later colons stay in the value. Nothing before the colon
        // makes at(0) throw.
        const std::string key = Words(line.substr(0, colon)).at(0);
        const std::string value = line.substr(colon + 1);
        if (key == "gap") {
            const std::vector<std::string> words = Words(value);
            // The first word is the member and the rest is the reason. For " Refresh listed as a
            // gap" the name is found at 1, and 1 + 7 + 1 = 9 is where "listed" begins. A name with
            // nothing after it, not even a space, makes substr throw.
            tables.back().gaps[words.at(0)] = value.substr(value.find(words.at(0)) + words.at(0).size() + 1);
        } else {
            tables.back().fields[key] = Words(value);
        }
    }
    return tables;
}

// Walks from the class up through its registered bases, so a table may list functions it inherits.
// The walk ends at a null base pointer.
bool HasFunction(const ClassInfo& info, const std::string& name) {
    for (const ClassInfo* c = &info; c; c = c->base) {
        if (c->functions.count(name)) return true;
    }
    return false;
}

bool HasConstant(const ClassInfo& info, const std::string& name) {
    for (const ClassInfo* c = &info; c; c = c->base) {
        for (const auto& constant : c->constants) {
            if (constant.first == name) return true;
        }
    }
    return false;
}

// One Checker serves the whole list: it needs the names of the other tables to judge bases, and it
// adds up mismatches across calls to Check. It keeps a reference to the binder, which must outlive
// it.
class Checker {
public:
    Checker(const Binder& binder, const std::vector<Table>& tables) : binder_(binder) {
        // Gathered before the first Check, so the order of tables in the list does not matter.
        for (const Table& table : tables) listed_.insert(table.name);
    }

    void Check(const Table& table) {
        // Set first, because Report puts this name in front of each message.
        name_ = table.name;
        const ClassInfo* info = binder_.FindByName(table.name);
        // The remaining checks read the ClassInfo, so an unregistered table yields this one
        // message.
        if (!info) return Report("is not registered");
        CheckShape(table, *info);
        for (const std::string& f : table.Field("functions")) CheckFunction(table, *info, f);
        for (const std::string& v : table.Field("variables")) CheckVariable(table, *info, v, false);
        for (const std::string& v : table.Field("read-only")) CheckVariable(table, *info, v, true);
        for (const std::string& c : table.Field("constants")) {
            if (!HasConstant(*info, c)) Report("has no constant " + c);
        }
        CheckValues(table, *info);
    }

    const std::vector<std::string>& mismatches() const { return mismatches_; }

private:
    void Report(const std::string& what) { mismatches_.push_back(name_ + " " + what); }

    void CheckShape(const Table& table, const ClassInfo& info) {
        if (binding::KindName(info.kind) != table.Text("kind")) {
            Report(std::string("is a ") + binding::KindName(info.kind) + ", not a " + table.Text("kind"));
        }
        const std::string base = table.Text("base");
        // A matching name is not enough: the base must be registered as well, or scripts would
        // inherit nothing from it.
        if (!base.empty() && (info.baseName != base || !info.base)) {
            Report("has base '" + info.baseName + "'" + (info.base ? "" : " (not registered)") + ", not " + base);
        }
        // No base in the tables: an engine base is fine, a host class of the tables is not.
        if (base.empty() && listed_.count(info.baseName)) Report("has the host base " + info.baseName);
        // A missing "new" line means no constructor, and a mismatch is reported in both
        // directions.
        const bool listedNew = table.Text("new") == "yes";
        if (info.hasConstructor != listedNew) Report(listedNew ? "has no New" : "has a New the tables do not list");
    }

    void CheckFunction(const Table& table, const ClassInfo& info, const std::string& name) {
        // Calls CheckMember even when the function exists, since an empty problem is what exposes
        // an outdated gap line.
        CheckMember(table, name, HasFunction(info, name) ? "" : "has no function " + name);
    }

    void CheckVariable(const Table& table, const ClassInfo& info, const std::string& name, bool readOnly) {
        auto it = info.allProperties.find(name);
        if (it == info.allProperties.end()) return CheckMember(table, name, "has no variable " + name);
        // A property without a setter counts as read-only.
        const bool registeredReadOnly = !it->second->setter;
        if (registeredReadOnly == readOnly) return CheckMember(table, name, "");
        CheckMember(table, name, "." + name + (readOnly ? " can be assigned" : " is read-only"));
    }

    // A member with a gap line must still differ; any other must not.
    void CheckMember(const Table& table, const std::string& name, const std::string& problem) {
        // A gap line silences a real difference and turns into a mismatch itself once the
        // difference is gone. Only functions and variables pass through here, so gap lines have no
        // effect on constants or enumeration values.
        if (table.gaps.count(name)) {
            if (problem.empty()) Report("now registers " + name + " as listed: drop its gap line");
        } else if (!problem.empty()) {
            Report(problem);
        }
    }

    void CheckValues(const Table& table, const ClassInfo& info) {
        // Starts with the registered names and strikes out those the table lists. With Append,
        // Join and Insert listed, Insert cannot be struck out and is reported as missing, while
        // Prepend is left over and is reported as unlisted. A class without values and without a
        // "values" line stays silent.
        std::set<std::string> unlisted;
        for (const auto& value : info.enumValues) unlisted.insert(value.first);
        for (const std::string& name : table.Field("values")) {
            if (!unlisted.erase(name)) Report("has no value " + name);
        }
        if (unlisted.empty()) return;
        std::string names;
        for (const std::string& name : unlisted) names += " " + name;
        Report("has values the tables do not list:" + names);
    }

    const Binder& binder_;
    std::set<std::string> listed_;
    std::string name_;
    std::vector<std::string> mismatches_;
};

std::vector<std::string> Mismatches(const Binder& binder, const std::vector<Table>& tables) {
    Checker checker(binder, tables);
    for (const Table& table : tables) checker.Check(table);
    // Returned by value, so the list is copied before the local Checker is destroyed.
    return checker.mismatches();
}

std::string Lines(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += "\n  " + line;
    return text;
}

class SurfaceTablesTest : public ScriptFixture {
protected:
    void SetUp() override {
        ScriptFixture::SetUp();
        host->Initialize();
    }
    const Binder& binder() { return host->state()->binder(); }
};

TEST_F(SurfaceTablesTest, EveryListedTableIsRegisteredWithItsKindBaseAndMembers) {
    // Built from the source directory, so the test does not depend on the working directory.
    std::ifstream file(std::string(QUARNEL_SOURCE_DIR) + "/tests/binding/data/surface_tables.txt");
    ASSERT_TRUE(file) << "cannot read the list of tables";
    const std::vector<Table> tables = ReadTables(file);
    // An empty list would produce no mismatches and let the test pass without checking a thing.
    ASSERT_FALSE(tables.empty());
    const std::vector<std::string> mismatches = Mismatches(binder(), tables);
    EXPECT_TRUE(mismatches.empty()) << mismatches.size() << " differences from the listed tables:" << Lines(mismatches);
}

// The reference groups classes by the subsystem that registers them.
TEST_F(SurfaceTablesTest, EveryRegisteredClassHasItsSubsystem) {
    // Names are collected first so that one failure shows the complete list.
    std::vector<std::string> unassigned;
    for (const auto& info : binder().classes()) {
        if (info->subsystem.empty()) unassigned.push_back(info->fullName());
    }
    EXPECT_TRUE(unassigned.empty()) << "registered with no subsystem (open the Register*Surface that adds them with "
                                       "Binder::SubsystemScope scope(binder, subsystems::k...)):"
                                    << Lines(unassigned);
}

// The language-server file is Lua: run in a bare state it defines every table before filling it.
TEST_F(SurfaceTablesTest, TheAnnotationsOfTheWholeSurfaceRunAsLua) {
    const std::string annotations = binding::LuaAnnotations(binding::DescribeClasses(binder()));
    // No standard libraries are opened, so the chunk has to run on plain assignments and function
    // definitions.
    std::unique_ptr<lua_State, decltype(&lua_close)> bare(luaL_newstate(), lua_close);
    ASSERT_EQ(luaL_loadbuffer(bare.get(), annotations.data(), annotations.size(), "quarnel.lua"), 0)
        << lua_tostring(bare.get(), -1);
    // Loading proves only the syntax. Running it also catches a field set on a table that does not
    // exist yet.
    ASSERT_EQ(lua_pcall(bare.get(), 0, 0, 0), 0) << lua_tostring(bare.get(), -1);
    lua_getglobal(bare.get(), "Quarnel");
    // Each call pushes its result, so -1 is the value just fetched: Quarnel, then DataBuffer, then
    // ReadInt32. Closing the state clears the stack.
    lua_getfield(bare.get(), -1, "DataBuffer");
    lua_getfield(bare.get(), -1, "ReadInt32");
    EXPECT_TRUE(lua_isfunction(bare.get(), -1));
}

// The check itself: a list that disagrees with the registry in each way is reported in each way.
TEST_F(SurfaceTablesTest, EachKindOfDifferenceIsReported) {
    // ReadInt32 is listed correctly and must produce no message. Base has to be listed for
    // Manager's missing base line to count as a difference, because unlisted bases are accepted.
    std::istringstream wrong(R"(# every block but Base disagrees with the registry
Quarnel.DataBuffer
  kind: static class
  base: View
  functions: ReadInt32 ReadNothing
  variables: length
NoSuchTable
  kind: class
Quarnel.LuaManager
  kind: component class
  base: Manager
  new: yes
  read-only: Interval
TweenPack.ETweenAddKind
  kind: enumeration
  values: Append Join Insert
UiEffect.GradientColor
  kind: component class
  base: BaseMeshEffect
  functions: Refresh
  gap: Refresh listed as a gap though it is registered
Base
  kind: component class
Manager
  kind: component class
)");
    const std::vector<std::string> mismatches = Mismatches(binder(), ReadTables(wrong));
    const std::set<std::string> expected = {
        "Quarnel.DataBuffer is a class, not a static class",
        "Quarnel.DataBuffer has base '' (not registered), not View",
        "Quarnel.DataBuffer has a New the tables do not list",
        "Quarnel.DataBuffer has no function ReadNothing",
        "Quarnel.DataBuffer .length is read-only",
        "NoSuchTable is not registered",
        "Quarnel.LuaManager has no New",
        "Quarnel.LuaManager has no variable Interval",
        "TweenPack.ETweenAddKind has no value Insert",
        "TweenPack.ETweenAddKind has values the tables do not list: Prepend",
        "UiEffect.GradientColor now registers Refresh as listed: drop its gap line",
        "Manager has the host base Base",
    };
    EXPECT_EQ(std::set<std::string>(mismatches.begin(), mismatches.end()), expected) << Lines(mismatches);
    // The set comparison above ignores order and merges duplicates, so the count is what catches a
    // message reported twice.
    EXPECT_EQ(mismatches.size(), expected.size()) << "each difference once:" << Lines(mismatches);
}

}  // namespace
}  // namespace quarnel::test
