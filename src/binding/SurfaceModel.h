#pragma once

#include "binder/Binder.h"

#include <string>
#include <vector>

namespace quarnel::binding {

// The registered surface as the reference shows it, with every type already
// named: one entry per class, sorted by script name, members sorted by name.
struct SurfaceParameter {
    std::string name;
    std::string type;
};

struct SurfaceForm {
    std::vector<SurfaceParameter> parameters;
    std::vector<std::string> results;
};

struct SurfaceFunction {
    std::string name;
    bool isStatic = false;
    std::vector<SurfaceForm> forms;
};

struct SurfaceVariable {
    std::string name;
    std::string type;
    bool readOnly = false;
    bool isStatic = false;
};

struct SurfaceConstant {
    std::string name;
    ConstantValue value;
};

struct SurfaceEnumValue {
    std::string name;
    std::int64_t value = 0;
};

struct SurfaceClass {
    std::string name;
    std::string kind;
    std::string base;
    bool baseRegistered = false;
    std::string subsystem;
    std::string note;
    bool firstUse = false;
    // Metamethods of table values ("__add", "__eq", ...).
    std::vector<std::string> operators;
    std::vector<SurfaceForm> constructors;
    std::vector<SurfaceFunction> functions;
    std::vector<SurfaceVariable> variables;
    std::vector<SurfaceConstant> constants;
    std::vector<SurfaceEnumValue> values;
};

std::vector<SurfaceClass> DescribeClasses(const Binder& binder);

// A form as the reference writes it after `callee`:
// "Quarnel.DataBuffer:ReadString(arg1: integer): string", "fun(arg1: number)".
std::string FormText(const std::string& callee, const SurfaceForm& form);

// A constant's script type and its value as a script literal (30, "text", true).
const char* ConstantType(const ConstantValue& value);
std::string ConstantLiteral(const ConstantValue& value);

// "class", "component class", "static class", "enumeration", "callback type".
const char* KindName(ClassKind kind);

}  // namespace quarnel::binding
