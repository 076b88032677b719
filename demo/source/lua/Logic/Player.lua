-- What the player has that outlives a screen: the account, the look made in
-- the creator, and the gold on the town's bar, which the menu's shop spends.
Player = {account = "", look = nil, gold = 120}
