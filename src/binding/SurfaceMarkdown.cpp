#include "binding/SurfaceMarkdown.h"

#include "binding/Subsystems.h"

#include <algorithm>
#include <set>
#include <sstream>

namespace quarnel::binding {
namespace {

constexpr const char* kUnassigned = "Not assigned to a subsystem";

std::string Code(const std::string& text) { return "`" + text + "`"; }

// Table cells cannot hold a bare pipe.
std::string Cell(const std::string& text) {
    std::string escaped;
    for (char c : text) {
        if (c == '|') escaped += '\\';
        escaped += c;
    }
    return escaped;
}

std::string PageName(const std::string& className) { return className + ".md"; }

std::string BaseText(const SurfaceClass& info) {
    if (info.base.empty()) return "";
    if (info.baseRegistered) return "[" + info.base + "](" + PageName(info.base) + ")";
    return Code(info.base) + " (not registered)";
}

std::string KindNote(const std::string& kind) {
    if (kind == KindName(ClassKind::Enumeration)) {
        return "`IntToEnum(n)` converts a number to the value of that number.";
    }
    if (kind == KindName(ClassKind::CallbackType)) {
        return "Wherever a host member takes this type, a script function may be passed; `New(f)` and calling the "
               "table return the function.";
    }
    if (kind == KindName(ClassKind::ComponentClass)) {
        return "Instances come from scene objects; `==` is true for the same component.";
    }
    if (kind == KindName(ClassKind::StaticClass)) return "Only static members; no instances.";
    return "";
}

void WriteHeader(std::ostringstream& out, const SurfaceClass& info) {
    out << "# " << info.name << "\n\n";
    out << "| | |\n|---|---|\n";
    out << "| Kind | " << info.kind << " |\n";
    if (!info.base.empty()) out << "| Base | " << BaseText(info) << " |\n";
    out << "| Subsystem | " << (info.subsystem.empty() ? kUnassigned : info.subsystem) << " |\n";
    if (info.firstUse) out << "| Registered | on first use (the first time a script names it) |\n";
    out << "\n";
    if (!info.note.empty()) out << info.note << "\n\n";
    if (const std::string note = KindNote(info.kind); !note.empty()) out << note << "\n\n";
    if (!info.base.empty()) out << "The members of the base are available too.\n\n";
}

void WriteFunctions(std::ostringstream& out, const SurfaceClass& info) {
    if (!info.constructors.empty()) {
        out << "## New\n\n";
        for (const SurfaceForm& form : info.constructors) out << "- " << Code(FormText(info.name + ".New", form)) << "\n";
        out << "\n";
    }
    if (info.functions.empty()) return;
    out << "## Functions\n\n`:` marks a method, called on an instance; `.` a function called on the table.\n\n";
    for (const SurfaceFunction& function : info.functions) {
        const std::string callee = info.name + (function.isStatic ? "." : ":") + function.name;
        for (const SurfaceForm& form : function.forms) out << "- " << Code(FormText(callee, form)) << "\n";
    }
    out << "\n";
}

void WriteData(std::ostringstream& out, const SurfaceClass& info) {
    if (!info.variables.empty()) {
        out << "## Variables\n\n| Name | Type | Access |\n|---|---|---|\n";
        for (const SurfaceVariable& v : info.variables) {
            const std::string access = std::string(v.isStatic ? "static, " : "") + (v.readOnly ? "read-only" : "read-write");
            out << "| " << Code(v.name) << " | " << Code(Cell(v.type)) << " | " << access << " |\n";
        }
        out << "\n";
    }
    if (!info.constants.empty()) {
        out << "## Constants\n\n| Name | Type | Value |\n|---|---|---|\n";
        for (const SurfaceConstant& c : info.constants) {
            out << "| " << Code(c.name) << " | " << ConstantType(c.value) << " | " << Code(Cell(ConstantLiteral(c.value)))
                << " |\n";
        }
        out << "\n";
    }
    if (!info.values.empty()) {
        out << "## Values\n\n| Name | Value |\n|---|---|\n";
        for (const SurfaceEnumValue& v : info.values) out << "| " << Code(v.name) << " | " << v.value << " |\n";
        out << "\n";
    }
}

std::string ClassPage(const SurfaceClass& info) {
    std::ostringstream out;
    WriteHeader(out, info);
    WriteFunctions(out, info);
    WriteData(out, info);
    std::string page = out.str();
    page.pop_back();  // one newline at the end
    return page;
}

// The subsystems in their fixed order, then any others by name, then the unassigned.
std::vector<std::string> GroupOrder(const std::vector<SurfaceClass>& classes) {
    std::set<std::string> present;
    for (const SurfaceClass& info : classes) present.insert(info.subsystem);
    std::vector<std::string> order;
    for (std::string_view known : subsystems::kOrder) {
        if (present.erase(std::string(known))) order.emplace_back(known);
    }
    const bool unassigned = present.erase("") > 0;
    order.insert(order.end(), present.begin(), present.end());
    if (unassigned) order.emplace_back();
    return order;
}

std::string IndexPage(const std::vector<SurfaceClass>& classes) {
    std::ostringstream out;
    out << "# Script reference\n\n"
        << "The host classes the game's scripts see, by subsystem. Generated from the registered surface by "
           "`quarnel-tool api --markdown`; do not edit: after a change to the surface run "
           "`cmake --build build/default --target script-api-docs`. The same surface as Lua language-server "
           "annotations: [quarnel.lua](quarnel.lua).\n\n"
        << "Every class converts to text with `tostring`; the members of a base are available on the classes "
           "derived from it. Parameter names are not known to the host: `arg1`, `arg2`, ... stand for them, and "
           "`T?` marks an argument that may be left out or nil.\n";
    for (const std::string& group : GroupOrder(classes)) {
        out << "\n## " << (group.empty() ? kUnassigned : group) << "\n\n| Script name | Kind | Base |\n|---|---|---|\n";
        for (const SurfaceClass& info : classes) {
            if (info.subsystem != group) continue;
            out << "| [" << info.name << "](" << PageName(info.name) << ") | " << info.kind << " | " << BaseText(info)
                << " |\n";
        }
    }
    return out.str();
}

}  // namespace

std::map<std::string, std::string> MarkdownPages(const std::vector<SurfaceClass>& classes) {
    std::map<std::string, std::string> pages;
    for (const SurfaceClass& info : classes) pages[PageName(info.name)] = ClassPage(info);
    pages["index.md"] = IndexPage(classes);
    return pages;
}

}  // namespace quarnel::binding
