-- QuarnelRuntime: the binding runtime's base script, run first in every
-- script state (LuaState::Start). It defines the frame event tables the
-- looper calls every frame:
--   FrameEvent(deltaTime, unscaledDeltaTime)
--   LateFrameEvent()
--   FixedStepEvent(fixedDeltaTime)
-- Scripts subscribe with FrameEvent:Add(func[, owner]) and leave with
-- FrameEvent:Remove(func[, owner]). Handlers run in the order they were
-- added; adding or removing while the event runs takes effect next time.

local Event = {}
Event.__index = Event

function Event.New(name)
    return setmetatable({ name = name, handlers = {} }, Event)
end

function Event:Add(func, owner)
    assert(type(func) == "function", "Event:Add expects a function")
    local handlers = {}
    for i, h in ipairs(self.handlers) do handlers[i] = h end
    handlers[#handlers + 1] = { func = func, owner = owner }
    self.handlers = handlers
end

function Event:Remove(func, owner)
    local handlers = {}
    for _, h in ipairs(self.handlers) do
        if not (h.func == func and h.owner == owner) then handlers[#handlers + 1] = h end
    end
    self.handlers = handlers
end

function Event:Clear()
    self.handlers = {}
end

function Event:Count()
    return #self.handlers
end

Event.__call = function(self, ...)
    for _, h in ipairs(self.handlers) do
        if h.owner ~= nil then
            h.func(h.owner, ...)
        else
            h.func(...)
        end
    end
end

RuntimeEvent = Event
FrameEvent = Event.New("FrameEvent")
LateFrameEvent = Event.New("LateFrameEvent")
FixedStepEvent = Event.New("FixedStepEvent")
