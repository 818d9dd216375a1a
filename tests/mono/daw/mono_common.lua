-- What differs for the mono plug-in from the stereo DAW test's common.lua.
VT.unique_id = "1365653813" -- 'Qf95'
VT.KEY_STEREO_DIFF = 11
