#pragma once

#include <any>
#include <string>

namespace quarnel {

// A named notification routed by the controller to a command or to views.
class Message {
public:
    Message(std::string name, std::any body = {}, std::string type = {});

    const std::string& Name() const { return m_name; }
    const std::any& Body() const { return m_body; }
    const std::string& Type() const { return m_type; }
    void SetBody(std::any body) { m_body = std::move(body); }
    void SetType(std::string type) { m_type = std::move(type); }
    bool HasBody() const { return m_body.has_value(); }

    std::string ToString() const;

private:
    std::string m_name;
    std::string m_type;
    std::any m_body;
};

}  // namespace quarnel
