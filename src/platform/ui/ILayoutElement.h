#pragma once

namespace quarnel::platform {

// Something that reports sizes to the layout: the horizontal inputs are
// computed (children first) before widths are set, then the vertical ones
// before heights are set. -1 means "no opinion".
class ILayoutElement {
public:
    virtual ~ILayoutElement() = default;
    virtual void CalculateLayoutInputHorizontal() {}
    virtual void CalculateLayoutInputVertical() {}
    virtual float minWidth() const { return -1; }
    virtual float preferredWidth() const { return -1; }
    virtual float flexibleWidth() const { return -1; }
    virtual float minHeight() const { return -1; }
    virtual float preferredHeight() const { return -1; }
    virtual float flexibleHeight() const { return -1; }
    // Among an object's elements, the highest priority with an opinion wins.
    virtual int layoutPriority() const { return 0; }
};

// Something that sets rectangles: a layout group places its children, a
// self controller (content size fitter) sizes its own object.
class ILayoutController {
public:
    virtual ~ILayoutController() = default;
    virtual void SetLayoutHorizontal() = 0;
    virtual void SetLayoutVertical() = 0;
};

class ILayoutGroup : public ILayoutController {};
class ILayoutSelfController : public ILayoutController {};

// A component that opts its object out of its parent group.
class ILayoutIgnorer {
public:
    virtual ~ILayoutIgnorer() = default;
    virtual bool ignoreLayout() const = 0;
};

}  // namespace quarnel::platform
