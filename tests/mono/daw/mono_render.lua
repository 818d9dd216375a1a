-- Mono DAW step 3 (fresh process: the Lua tool is steadier with one task per
-- process): the saved session, Bypass on, renders offline.
-- arg[1] lua folder of the stereo DAW test, arg[2] session folder, arg[3] output folder,
-- arg[4] length in samples, arg[5] mono_common.lua
dofile (arg[1] .. "/common.lua")
dofile (arg[5])
local len = tonumber (arg[4])

assert (load_session (arg[2], VT.session_name), "cannot load session")

local ex = Session:simple_export ()
VT.check (ex:set_preset ("5b1f3c3e-7d52-4a8e-9c3a-0f2d9b7e6a11"), "float WAV export preset found")
ex:set_folder (arg[3])
ex:set_name ("bypass")
ex:set_range (0, len)
VT.check (ex:run_export (), "export ran")
ex = nil
collectgarbage ()
VT.finish ("mono render")
close_session ()
