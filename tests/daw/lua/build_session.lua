-- Step 1 (fresh process): create the session, make the input region, insert the
-- plug-in, check what the host sees, change two parameters and save.
-- arg[1] lua folder, arg[2] session folder, arg[3] sample rate, arg[4] length in samples
dofile (arg[1] .. "/common.lua")
local dir, rate, len = arg[2], tonumber (arg[3]), tonumber (arg[4])

assert (create_session (dir, VT.session_name, rate), "cannot create session")

local track = VT.new_track_with_input (2, len)

local vt = ARDOUR.LuaAPI.new_plugin (Session, VT.unique_id, ARDOUR.PluginType.LXVST, "")
if vt:isnil () then
	vt = ARDOUR.LuaAPI.new_plugin (Session, "Vantreel", ARDOUR.PluginType.LXVST, "")
end
assert (not vt:isnil (), "Vantreel not found among the scanned LXVST plug-ins")
assert (track:add_processor_by_index (vt, 0, nil, true) == 0, "cannot insert Vantreel")

local plug = vt:to_insert ():plugin (0)
VT.check (plug:name () == "Vantreel", "plug-in name '" .. plug:name () .. "'")
VT.check (plug:maker () == "Quillfen Labs", "vendor '" .. plug:maker () .. "'")
VT.check (plug:unique_id () == VT.unique_id, "unique ID " .. plug:unique_id ())
VT.check (plug:parameter_count () == 21, "parameter count " .. plug:parameter_count ())

for i = 0, 20 do
	local _, t = plug:get_parameter_descriptor (i, ARDOUR.ParameterDescriptor ())
	local name = t[2].label
	VT.check (name == VT.param_names[i], string.format ("parameter %d name '%s'", i, name))
	local v = VT.param (vt, i)
	VT.check (VT.near (v, VT.full_reset[i]), string.format ("parameter %d value %.9g (new instance)", i, v))
end

local presets = plug:get_info ():get_presets (false)
VT.check (presets:size () == 21, "factory programs listed: " .. presets:size ())
local k = 0
for p in presets:iter () do
	-- Ardour lists a VST program as "<index> - <name>" with URI VST:<id>:<index>.
	local idx, name = p.label:match ("^(%d+) %- (.*)$")
	idx = tonumber (idx)
	VT.check (idx == k and name == VT.program_names[k],
		string.format ("program %d '%s' (%s)", k, tostring (name), p.uri))
	k = k + 1
end
presets = nil

VT.check (vt:signal_latency () == VT.latency_at (rate),
	"reported latency " .. vt:signal_latency () .. " at " .. rate .. " Hz")

-- Edits the host makes; the chunk must carry them into the saved session.
VT.set_param (vt, VT.THRESHOLD, 0.5)
VT.set_param (vt, VT.BYPASS, 1.0)
VT.check (VT.near (VT.param (vt, VT.THRESHOLD), 0.5), "Threshold set to 0.5")
VT.check (VT.near (VT.param (vt, VT.BYPASS), 1.0), "Bypass set to 1")

plug = nil
vt = nil
track = nil
tl = nil
collectgarbage ()

VT.check (Session:save_state ("", false, false, false, false, false) == 0, "session saved")
VT.finish ("build")
collectgarbage ()
close_session ()
