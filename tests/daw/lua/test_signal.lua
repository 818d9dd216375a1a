ardour {
	["type"]    = "dsp",
	name        = "Vantreel Test Signal",
	category    = "Utility",
	license     = "MIT",
	author      = "Vantreel tests",
	description = [[Deterministic stereo test signal for the DAW test: a one-second cycle of
0.25 s quiet sine (-40 dBFS) then 0.75 s loud sine (-6 dBFS), left 997 Hz, right 1499 Hz at 0.7 of the left level.
It replaces the track's audio and is bounced once into the region the test plays.]]
}

function dsp_ioconfig ()
	return { { audio_in = 2, audio_out = 2 } }
end

local rate = 48000
local n = 0

function dsp_init (r)
	rate = r
end

function dsp_run (ins, outs, n_samples)
	local l = outs[1]:array ()
	local r = outs[2]:array ()
	for s = 1, n_samples do
		local amp = ((n % rate) < rate / 4) and 0.01 or 0.5
		l[s] = amp * math.sin (2 * math.pi * 997 * n / rate)
		r[s] = 0.7 * amp * math.sin (2 * math.pi * 1499 * n / rate)
		n = n + 1
	end
end
