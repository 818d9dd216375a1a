-- Step 2 (fresh process): load the saved session and check that the plug-in's
-- state came back through its chunk.
-- arg[1] lua folder, arg[2] session folder, arg[3] snapshot name
dofile (arg[1] .. "/common.lua")

assert (load_session (arg[2], arg[3]), "cannot load session")
local vt = VT.find_insert (VT.find_track ())
assert (vt, "Vantreel insert missing after reload")

VT.check (VT.near (VT.param (vt, VT.THRESHOLD), 0.5), "Threshold restored: " .. VT.param (vt, VT.THRESHOLD))
VT.check (VT.near (VT.param (vt, VT.BYPASS), 1.0), "Bypass restored: " .. VT.param (vt, VT.BYPASS))
for i = 0, 20 do
	if i ~= VT.THRESHOLD and i ~= VT.BYPASS then
		local v = VT.param (vt, i)
		VT.check (VT.near (v, VT.full_reset[i]), string.format ("parameter %d restored: %.9g", i, v))
	end
end
VT.check (vt:signal_latency () == VT.latency_at (Session:nominal_sample_rate ()),
	"reported latency after reload " .. vt:signal_latency ())
VT.check (vt:active (), "insert active")

vt = nil
collectgarbage ()
VT.finish ("reload " .. arg[3])
close_session ()
