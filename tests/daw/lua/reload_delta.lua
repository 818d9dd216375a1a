-- Step (fresh process): the Delta/Bypass state saved by the programs step comes
-- back as the plug-in left it (Delta on, Bypass off), although Ardour's own
-- record of Bypass was never told of the change.
-- arg[1] lua folder, arg[2] session folder, arg[3] snapshot name
dofile (arg[1] .. "/common.lua")

assert (load_session (arg[2], arg[3]), "cannot load session")
local vt = VT.find_insert (VT.find_track ())
assert (vt, "Vantreel insert missing")
VT.check (VT.near (VT.param (vt, VT.DELTA), 1.0), "Delta on after reload: " .. VT.param (vt, VT.DELTA))
VT.check (VT.near (VT.param (vt, VT.BYPASS), 0.0), "Bypass off after reload: " .. VT.param (vt, VT.BYPASS))
VT.check (VT.near (VT.param (vt, VT.THRESHOLD), 0.5), "Threshold still 0.5: " .. VT.param (vt, VT.THRESHOLD))
vt = nil
collectgarbage ()
VT.finish ("reload " .. arg[3])
close_session ()
