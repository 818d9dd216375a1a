-- Mono DAW step 2 (fresh process): the saved session reloads with the edits
-- (through the plug-in's chunk), then the track renders offline with Bypass on.
-- arg[1] lua folder of the stereo DAW test, arg[2] session folder, arg[3] output folder,
-- arg[4] length in samples, arg[5] mono_common.lua
dofile (arg[1] .. "/common.lua")
dofile (arg[5])
local len = tonumber (arg[4])

assert (load_session (arg[2], VT.session_name), "cannot load session")
local vt = VT.find_insert (VT.find_track ())
assert (vt, "Vantreel Mono insert missing after reload")

VT.check (VT.near (VT.param (vt, VT.THRESHOLD), 0.5), "Threshold restored: " .. VT.param (vt, VT.THRESHOLD))
VT.check (VT.near (VT.param (vt, VT.BYPASS), 1.0), "Bypass restored: " .. VT.param (vt, VT.BYPASS))
VT.check (VT.near (VT.param (vt, VT.KEY_STEREO_DIFF), 0.25), "Key Stereo Diff restored: " .. VT.param (vt, VT.KEY_STEREO_DIFF))
VT.check (vt:signal_latency () == VT.latency_at (Session:nominal_sample_rate ()),
	"reported latency after reload " .. vt:signal_latency ())
vt = nil

local ex = Session:simple_export ()
VT.check (ex:set_preset ("5b1f3c3e-7d52-4a8e-9c3a-0f2d9b7e6a11"), "float WAV export preset found")
ex:set_folder (arg[3])
ex:set_name ("bypass")
ex:set_range (0, len)
VT.check (ex:run_export (), "export ran")
ex = nil
collectgarbage ()
VT.finish ("mono reload and render")
close_session ()
