-- Mono DAW step 3 (plain Lua): the bypass render of the mono track is its
-- input, aligned (Ardour compensated exactly the reported latency) and
-- scaled only by the track's panner on its way to the stereo master.
-- arg[1] work folder (in.f32 mono, bypass.f32 interleaved stereo), arg[2] length
local work, len = arg[1], tonumber (arg[2])
local failures = 0

local function check (cond, msg)
	print ((cond and "ok   " or "FAIL ") .. msg)
	if not cond then failures = failures + 1 end
end

local function read_floats (path)
	local f = assert (io.open (path, "rb"), "cannot open " .. path)
	local d = f:read ("a")
	f:close ()
	local out, n, i = {}, #d // 4, 0
	while i < n do
		local k = math.min (1024, n - i)
		local vals = { string.unpack ("<" .. string.rep ("f", k), d, i * 4 + 1) }
		for j = 1, k do out[i + j] = vals[j] end
		i = i + k
	end
	return out
end

local inp, render = read_floats (work .. "/in.f32"), read_floats (work .. "/bypass.f32")
local left, right = {}, {}
for i = 1, #render // 2 do
	left[i], right[i] = render[2 * i - 1], render[2 * i]
end
check (#inp == len and #left == len, string.format ("input %d and render %d samples", #inp, #left))

-- The gain of each side from the loudest input sample, then the largest
-- deviation from input times that gain at a given lag.
local function fit (out, lag)
	local k = 1
	for i = 1, len do if math.abs (inp[i]) > math.abs (inp[k]) then k = i end end
	local g = (k + lag >= 1 and k + lag <= len) and out[k + lag] / inp[k] or 0
	local e = 0
	for n = 1001, len - 1000 do
		local m = n - lag
		e = math.max (e, math.abs (out[n] - g * ((m >= 1 and m <= len) and inp[m] or 0)))
	end
	return g, e
end

local best, best_e = nil, math.huge
for lag = -300, 300 do
	local _, e = fit (left, lag)
	if e < best_e then best, best_e = lag, e end
end
local gl, el = fit (left, best)
local gr, er = fit (right, best)
check (best == 0, string.format ("bypass render aligned with the input (lag %d samples)", best))
check (gl > 0.5 and gl <= 1.0 and math.abs (gl - gr) < 1e-6,
	string.format ("both sides carry the track at the panner's gain (%.6f / %.6f)", gl, gr))
check (el < 1e-5 and er < 1e-5, string.format ("bypass render is the input: max error %.3g / %.3g", el, er))
print (string.format ("STEP-DONE mono analyse failures=%d", failures))
