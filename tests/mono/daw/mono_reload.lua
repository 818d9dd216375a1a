-- Mono DAW step 2 (fresh process): the saved session reloads with the edits,
-- brought back through the plug-in's chunk.
-- arg[1] lua folder of the stereo DAW test, arg[2] session folder, arg[3] mono_common.lua
dofile (arg[1] .. "/common.lua")
dofile (arg[3])

assert (load_session (arg[2], VT.session_name), "cannot load session")
local vt = VT.find_insert (VT.find_track ())
assert (vt, "Vantreel Mono insert missing after reload")

VT.check (VT.near (VT.param (vt, VT.THRESHOLD), 0.5), "Threshold restored: " .. VT.param (vt, VT.THRESHOLD))
VT.check (VT.near (VT.param (vt, VT.BYPASS), 1.0), "Bypass restored: " .. VT.param (vt, VT.BYPASS))
VT.check (VT.near (VT.param (vt, VT.KEY_STEREO_DIFF), 0.25), "Key Stereo Diff restored: " .. VT.param (vt, VT.KEY_STEREO_DIFF))
VT.check (vt:signal_latency () == VT.latency_at (Session:nominal_sample_rate ()),
	"reported latency after reload " .. vt:signal_latency ())
vt = nil
collectgarbage ()
VT.finish ("mono reload")
close_session ()
