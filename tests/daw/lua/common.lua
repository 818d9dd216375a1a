-- Shared by the step scripts of the DAW test: what the host must see, checks
-- that collect every failure before the step ends, and plug-in lookup.

VT = {}

VT.session_name = "vantreel"
VT.track_name = "Comp"
VT.unique_id = "1365653817" -- 'Qf99'

-- Parameter names as a VST 2.4 host receives them: 16-byte fields, so at most 15 bytes.
VT.param_names = {
	[0] = "Threshold", "Peak Crest", "Soft Knee", "Ratio", "Attack", "Release Peak",
	"Release RMS", "Makeup", "Dry Mix", "Key HP Frequenc", "Out Gain", "Key Stereo Diff",
	"Key HP Slope", "Delta", "Bypass", "Peak Ratio", "Quality", "Meter Scale", "", "", ""
}

-- Values of a new instance: the first factory program ("Full Reset"); 18 to 20 read 0.
VT.full_reset = {
	[0] = 0.0, 0.5, 0.16, 0.5, 0.275, 0.4174, 0.497, 0.5, 0.0, 0.425, 0.5, 1.0, 0.2,
	0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 0.0, 0.0
}

VT.program_names = {
	[0] = "Full Reset", "Mastering: Glue", "Mastering: Tight", "Mastering: Smooth",
	"Mastering: Loud", "Mastering: Butter", "Mastering: Parallel", "Mastering: Fatter (Olm)",
	"Drum Bus: Crispy", "Drum Bus: Snappy", "Drum Bus: Squashed", "Drum Bus: Controlled",
	"Drum Bus: Pumping", "Drum Bus: Parallel", "Drum Crusher: I (Olm)", "Drum Crusher: II (Olm)",
	"Drum Crusher: III (Olm)", "Bass Guitar: Even (Olm)", "Vocal Bus: Fast", "Vocal Bus: Slow",
	"Vocal Bus: Smooth (Olm)"
}

-- Latency in samples the plug-in reports at a host rate.
function VT.latency_at (rate)
	return rate < 88200 and 184 or 8
end

VT.THRESHOLD = 0
VT.DELTA = 13
VT.BYPASS = 14

local failures = 0

-- Check lines also go to a file of their own (VANTREEL_DAW_RESULTS, set by the
-- harness): in the step's log Ardour's threads write too, and a line of theirs
-- without its newline would hide a check line from the harness.
local results_path = os.getenv ("VANTREEL_DAW_RESULTS")
local results = results_path and results_path ~= "" and io.open (results_path, "a") or nil

function VT.say (line)
	print (line)
	if results then
		results:write (line, "\n")
		results:flush ()
	end
end

function VT.check (cond, msg)
	if cond then
		VT.say ("ok   " .. msg)
	else
		VT.say ("FAIL " .. msg)
		failures = failures + 1
	end
	return cond
end

-- A measurement shown with the checks, so that a failed check can be read in
-- its context.
function VT.note (msg)
	VT.say ("NOTE " .. msg)
end

function VT.near (a, b, tol)
	return a ~= nil and b ~= nil and math.abs (a - b) <= (tol or 1e-6)
end

-- Ends a step with the marker the driver looks for. A step that stops early
-- (a failed assert, a crash) has no marker and ends the whole test.
function VT.finish (step)
	VT.say (string.format ("STEP-DONE %s failures=%d", step, failures))
end

function VT.find_track ()
	local r = Session:route_by_name (VT.track_name)
	assert (not r:isnil (), "track '" .. VT.track_name .. "' missing")
	return r:to_track ()
end

-- The track's Vantreel insert (a Processor) or nil.
function VT.find_insert (track)
	local i = 0
	while true do
		local proc = track:nth_plugin (i)
		if proc:isnil () then return nil end
		local pi = proc:to_insert ()
		if not pi:isnil () and pi:plugin (0):unique_id () == VT.unique_id then
			return proc
		end
		i = i + 1
	end
end

function VT.param (proc, i)
	local v, ok = ARDOUR.LuaAPI.get_plugin_insert_param (proc:to_insert (), i, true)
	return v
end

function VT.set_param (proc, i, v)
	return ARDOUR.LuaAPI.set_plugin_insert_param (proc:to_insert (), i, v)
end

-- A new track with `inputs` input channels (outputs to the stereo master) whose
-- playlist holds the deterministic test signal, bounced into a region of `len`
-- samples with the default fades off (they would shape its first and last 64
-- samples). Returns the track and the region's channel count.
function VT.new_track_with_input (inputs, len)
	local tl = Session:new_audio_track (inputs, 2, nil, 1, VT.track_name,
		ARDOUR.PresentationInfo.max_order, ARDOUR.TrackMode.Normal, true, true)
	assert (tl:size () == 1, "cannot create track")
	local track = tl:front ()

	local gen = ARDOUR.LuaAPI.new_luaproc (Session, "Vantreel Test Signal")
	assert (not gen:isnil (), "test signal generator not found")
	assert (track:add_processor_by_index (gen, 0, nil, true) == 0, "cannot add generator")
	local region = track:bounce_range (0, len, ARDOUR.InterThreadInfo (), gen, true, "input")
	assert (not region:isnil (), "bounce failed")
	track:remove_processor (gen, nil, true)
	gen = nil
	local ar = region:to_audioregion ()
	ar:set_fade_in_active (false)
	ar:set_fade_out_active (false)
	local channels = ar:n_channels ()
	ar = nil
	track:playlist ():add_region (region, Temporal.timepos_t (0), 1, false, 0, 0, false)
	VT.check (region:length ():samples () == len, "input region is " .. len .. " samples")
	region = nil
	return track, channels
end
