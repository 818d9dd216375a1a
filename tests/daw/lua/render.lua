-- Render step (fresh process): load the session, optionally change parameters
-- (not saved), export the master bus offline to a 32-bit float WAV.
-- arg[1] lua folder, arg[2] session folder, arg[3] output folder, arg[4] file name,
-- arg[5] length in samples, arg[6..] "index=value" parameter settings
dofile (arg[1] .. "/common.lua")
local len = tonumber (arg[5])

assert (load_session (arg[2], VT.session_name), "cannot load session")
local vt = VT.find_insert (VT.find_track ())
assert (vt, "Vantreel insert missing")
local i = 6
while arg[i] do
	local idx, val = arg[i]:match ("^(%d+)=([%d%.]+)$")
	assert (idx, "bad setting " .. arg[i])
	VT.set_param (vt, tonumber (idx), tonumber (val))
	VT.check (VT.near (VT.param (vt, tonumber (idx)), tonumber (val)), "parameter " .. idx .. " = " .. val)
	i = i + 1
end
-- What the plug-in renders with, as it reports its values.
local values = {}
for p = 0, 17 do values[#values + 1] = string.format ("%d=%.4g", p, VT.param (vt, p)) end
VT.note (string.format ("%s.wav: values in force at %d Hz: %s", arg[4], Session:nominal_sample_rate (), table.concat (values, " ")))
vt = nil

local ex = Session:simple_export ()
VT.check (ex:set_preset ("5b1f3c3e-7d52-4a8e-9c3a-0f2d9b7e6a11"), "float WAV export preset found")
ex:set_folder (arg[3])
ex:set_name (arg[4])
ex:set_range (0, len)
VT.check (ex:run_export (), string.format ("export of %s.wav, samples 0..%d at %d Hz, ran (Ardour's error above if not)",
	arg[4], len, Session:nominal_sample_rate ()))
ex = nil
collectgarbage ()
VT.finish ("render " .. arg[4])
close_session ()
