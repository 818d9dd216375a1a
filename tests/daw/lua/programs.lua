-- Step (fresh process): program changes and the Delta/Bypass exclusion as a host
-- drives them; saves the result as a second snapshot for the next step.
-- arg[1] lua folder, arg[2] session folder, arg[3] snapshot to save
dofile (arg[1] .. "/common.lua")

-- "Drum Bus: Squashed", indices 0 to 17.
local squashed = { [0] = 0.417, 0.0, 0.0, 1.0, 0.0, 0.231, 0.0, 0.722, 0.0, 0.667, 0.5, 0.0, 0.0,
	0.0, 0.0, 1.0, 0.0, 0.0 }

assert (load_session (arg[2], VT.session_name), "cannot load session")
local vt = VT.find_insert (VT.find_track ())
assert (vt, "Vantreel insert missing")
local plug = vt:to_insert ():plugin (0)
local presets = {}
for p in plug:get_info ():get_presets (false):iter () do presets[#presets + 1] = p end
assert (#presets == 21, "factory programs missing")

local function values_are (expected, what)
	local bad = {}
	for i = 0, 17 do
		if not VT.near (VT.param (vt, i), expected[i]) then
			bad[#bad + 1] = string.format ("%d=%.9g", i, VT.param (vt, i))
		end
	end
	VT.check (#bad == 0, what .. (#bad > 0 and (": " .. table.concat (bad, " ")) or ""))
end

VT.check (plug:load_preset (presets[11]), "host selects program 10")
values_are (squashed, "program 10 'Drum Bus: Squashed' values in force")

-- Edits live in the program they were made in: back in program 0 they return.
VT.check (plug:load_preset (presets[1]), "host selects program 0")
local edited = {}
for i = 0, 20 do edited[i] = VT.full_reset[i] end
edited[VT.THRESHOLD], edited[VT.BYPASS] = 0.5, 1.0
values_are (edited, "program 0 comes back with its edits (Threshold 0.5, Bypass 1)")

-- Delta on turns Bypass off inside the plug-in, without telling the host.
VT.set_param (vt, VT.DELTA, 1.0)
VT.check (VT.near (VT.param (vt, VT.DELTA), 1.0) and VT.near (VT.param (vt, VT.BYPASS), 0.0),
	"Delta on switches Bypass off")

presets = nil
plug = nil
vt = nil
collectgarbage ()
VT.check (Session:save_state (arg[3], false, false, false, false, false) == 0, "snapshot '" .. arg[3] .. "' saved")
VT.finish ("programs")
collectgarbage ()
close_session ()
