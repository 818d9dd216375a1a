-- Mono DAW step 1 (fresh process): a mono track with the mono plug-in on it:
-- what the host sees, a few edits, saved.
-- arg[1] lua folder of the stereo DAW test, arg[2] session folder, arg[3] rate, arg[4] length in samples,
-- arg[5] mono_common.lua
dofile (arg[1] .. "/common.lua")
dofile (arg[5])
local dir, rate, len = arg[2], tonumber (arg[3]), tonumber (arg[4])

assert (create_session (dir, VT.session_name, rate), "cannot create session")

-- A mono track as Ardour makes one: one input, panned to the stereo master.
local track, channels = VT.new_track_with_input (1, len)
VT.note ("input region channels " .. channels)

local vt = ARDOUR.LuaAPI.new_plugin (Session, VT.unique_id, ARDOUR.PluginType.LXVST, "")
assert (not vt:isnil (), "Vantreel Mono not found among the scanned LXVST plug-ins")
assert (track:add_processor_by_index (vt, 0, nil, true) == 0, "cannot insert Vantreel Mono")

local pi = vt:to_insert ()
local plug = pi:plugin (0)
VT.check (plug:name () == "Vantreel Mono", "plug-in name '" .. plug:name () .. "'")
VT.check (plug:unique_id () == VT.unique_id, "unique ID " .. plug:unique_id ())
VT.check (plug:parameter_count () == 21, "parameter count " .. plug:parameter_count ())
VT.check (pi:get_count () == 1, "one plug-in instance on the mono track (" .. pi:get_count () .. ")")
VT.check (pi:natural_input_streams ():n_audio () == 1 and pi:natural_output_streams ():n_audio () == 1,
	string.format ("1 in, 1 out (%d, %d)", pi:natural_input_streams ():n_audio (), pi:natural_output_streams ():n_audio ()))
VT.check (vt:signal_latency () == VT.latency_at (rate), "reported latency " .. vt:signal_latency ())

VT.set_param (vt, VT.THRESHOLD, 0.5)
VT.set_param (vt, VT.BYPASS, 1.0)
VT.set_param (vt, VT.KEY_STEREO_DIFF, 0.25)

pi = nil
plug = nil
vt = nil
track = nil
tl = nil
collectgarbage ()

VT.check (Session:save_state ("", false, false, false, false, false) == 0, "session saved")
VT.finish ("mono build")
collectgarbage ()
close_session ()
