-- Inventory: a byte, 0 to list the items, 1 to use one (then its int32 id).
-- Answer 1003: uint16 count, then per item int32 id, int32 quantity and its
-- name (length-prefixed UTF-8). Each account starts with the same kit; the
-- items live as long as the server runs.
local INVENTORY, ERROR_REPLY = 1003, 1000
local LIST, USE = 0, 1
local STARTING_KIT = {
    { id = 101, name = "紅色藥水", quantity = 5 },
    { id = 102, name = "藍色藥水", quantity = 3 },
    { id = 201, name = "木劍", quantity = 1 },
}

local inventories = {}

local function inventory_of(account)
    if not inventories[account] then
        local items = {}
        for _, item in ipairs(STARTING_KIT) do
            items[#items + 1] = { id = item.id, name = item.name, quantity = item.quantity }
        end
        inventories[account] = items
    end
    return inventories[account]
end

local function send_error(session, text)
    local body = Quarnel.DataBuffer.New()
    body:WriteString(text)
    session:Send(ERROR_REPLY, body)
end

local function send_items(session, items)
    local body = Quarnel.DataBuffer.New()
    body:WriteUInt16(#items)
    for _, item in ipairs(items) do
        body:WriteInt32(item.id)
        body:WriteInt32(item.quantity)
        body:WriteBuffer(item.name)
    end
    session:Send(INVENTORY, body)
end

local function use(items, id)
    for index, item in ipairs(items) do
        if item.id == id then
            item.quantity = item.quantity - 1
            if item.quantity == 0 then table.remove(items, index) end
            return true
        end
    end
    return false
end

return function(session, body)
    if session.account == "" then return send_error(session, "請先登入") end
    local items = inventory_of(session.account)
    local action = body:ReadByte()
    if action == USE and not use(items, body:ReadInt32()) then
        return send_error(session, "沒有這個物品")
    elseif action ~= LIST and action ~= USE then
        error("unknown inventory action " .. action)
    end
    send_items(session, items)
end
