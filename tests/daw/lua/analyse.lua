-- Last step (plain Lua, no session): checks the chunk Ardour saved and the rendered audio.
-- arg[1] lua folder, arg[2] folder of raw 32-bit float files (in_l.f32, in_r.f32,
-- bypass.f32 and, when rendered, comp.f32; renders interleaved stereo), arg[3] rate, arg[4] length, arg[5] saved session file
dofile (arg[1] .. "/common.lua")
local work, rate, len, session_file = arg[2], tonumber (arg[3]), tonumber (arg[4]), arg[5]

local function read_file (path)
	local f = assert (io.open (path, "rb"), "cannot open " .. path)
	local d = f:read ("a")
	f:close ()
	return d
end

local function read_floats (path)
	local d = read_file (path)
	local out, n = {}, #d // 4
	local i = 0
	while i < n do
		local k = math.min (1024, n - i)
		local vals = { string.unpack ("<" .. string.rep ("f", k), d, i * 4 + 1) }
		for j = 1, k do out[i + j] = vals[j] end -- 1-based
		i = i + k
	end
	return out
end

local function deinterleave (x)
	local l, r = {}, {}
	for i = 1, #x // 2 do
		l[i] = x[2 * i - 1]
		r[i] = x[2 * i]
	end
	return l, r
end

local function all_finite (x)
	for i = 1, #x do
		local v = x[i]
		if v ~= v or v == math.huge or v == -math.huge then return false end
	end
	return true
end

local function peak (x)
	local p = 0
	for i = 1, #x do p = math.max (p, math.abs (x[i])) end
	return p
end

local function rms (x, a, b) -- samples a..b-1, 0-based
	local s = 0
	for i = a + 1, b do s = s + x[i] * x[i] end
	return math.sqrt (s / (b - a))
end

local function db (g) return 20 * math.log (g, 10) end

-- Max |out[n] - in[n - lag]| over n in [a, b), 0-based.
local function max_err (out, inp, lag, a, b, step)
	local e = 0
	for n = a, b - 1, step or 1 do
		local m = n - lag
		local ref = (m >= 0 and m < #inp) and inp[m + 1] or 0
		e = math.max (e, math.abs (out[n + 1] - ref))
	end
	return e
end

local function best_lag (out, inp)
	local best, best_e = nil, math.huge
	for lag = -400, 400 do
		local e = max_err (out, inp, lag, 2000, len - 2000, 397)
		if e < best_e then best, best_e = lag, e end
	end
	return best
end

---------------------------------------------------------------- state chunk
local function base64_decode (s)
	local alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/"
	local map = {}
	for i = 1, 64 do map[alphabet:sub (i, i)] = i - 1 end
	s = s:gsub ("[^%w%+/=]", "")
	local out = {}
	for i = 1, #s, 4 do
		local c = { s:byte (i, i + 3) }
		local v, pad = 0, 0
		for j = 1, 4 do
			local ch = c[j] and string.char (c[j]) or "="
			if ch == "=" then pad = pad + 1; v = v * 64 else v = v * 64 + map[ch] end
		end
		local bytes = string.char ((v >> 16) & 255, (v >> 8) & 255, v & 255)
		out[#out + 1] = bytes:sub (1, 3 - pad)
	end
	return table.concat (out)
end

local xml = read_file (session_file)
local proc = xml:match ('<Processor[^>]-type="lxvst".-</Processor>')
if VT.check (proc ~= nil, "session file holds the plug-in") then
	VT.check (not proc:find ('flags="[^"]*NotAutomatable'), "every parameter automatable in Ardour's view")
	local b64 = proc:match ("<chunk[^>]*>([^<]*)</chunk>")
	if VT.check (b64 ~= nil, "session file holds the plug-in's chunk") then
		local chunk = base64_decode (b64)
		VT.check (chunk:sub (1, 4) == "VC2!", "chunk magic 'VC2!'")
		local L = #chunk >= 8 and string.unpack ("<i4", chunk, 5) or -1
		VT.check (#chunk == L + 10, string.format ("chunk length %d = L + 10 (L = %d)", #chunk, L))
		VT.check (chunk:byte (9 + L) == 0, "NUL after the text")
		local text = chunk:sub (9, 8 + L)
		local first = '<VantrPreset currentprogram="0" version="1"><programs>'
			.. '<program programname="Full Reset" threshold="0.5" peakcrest="0.5" softknee="0.159999996"'
			.. ' ratio="0.5" peakratio="1" attack="0.275000006" releasepeak="0.417400002"'
			.. ' releaserms="0.497000009" makeup="0.5" drymix="0" outgain="0.5" keyhpfrequency="0.425000012"'
			.. ' keyhpslope="0.200000003" keystereodiff="1" delta="0" bypass="1" quality="0" meterscale="0"/>'
		VT.check (text:sub (1, #first) == first, "chunk starts with the edited first program: " .. text:sub (1, 160))
		local _, programs = text:gsub ("<program ", "")
		VT.check (programs == 21, "chunk holds " .. programs .. " programs")
		VT.check (text:sub (-25) == "</programs></VantrPreset>", "chunk text ends the document")
	end
end

---------------------------------------------------------------- audio
-- Every check names its render and rate, the measured value and the bound; the
-- NOTE lines around the checks give what a failed one needs to be read.
local function read_render (name)
	local l, r = deinterleave (read_floats (work .. "/" .. name .. ".f32"))
	return l, r, string.format ("%s.wav @%d Hz", name, rate)
end

local in_l, in_r = read_floats (work .. "/in_l.f32"), read_floats (work .. "/in_r.f32")
local src = string.format ("input region @%d Hz", rate)
VT.check (#in_l == len and #in_r == len,
	string.format ("%s: %d / %d samples (expected %d)", src, #in_l, #in_r, len))
VT.check (VT.near (peak (in_l), 0.5, 1e-3) and VT.near (peak (in_r), 0.35, 1e-3),
	string.format ("%s: peaks %.4f / %.4f (expected 0.5 / 0.35 within 1e-3)", src, peak (in_l), peak (in_r)))

-- Bypass on: the plug-in passes its input delayed by its reported latency, and
-- Ardour compensates that latency, so the render equals the input sample for sample.
local by_l, by_r, by = read_render ("bypass")
if VT.check (#by_l == len, string.format ("%s: length %d samples (expected %d)", by, #by_l, len)) then
	VT.check (all_finite (by_l) and all_finite (by_r), by .. ": finite")
	local lag = best_lag (by_l, in_l)
	local e_l = max_err (by_l, in_l, lag, 1000, len - 1000)
	local e_r = max_err (by_r, in_r, lag, 1000, len - 1000)
	VT.note (string.format ("%s: peaks %.4f / %.4f; max error against the input at lag 0: %.3g / %.3g",
		by, peak (by_l), peak (by_r), max_err (by_l, in_l, 0, 1000, len - 1000), max_err (by_r, in_r, 0, 1000, len - 1000)))
	VT.check (lag == 0, string.format ("%s: aligned with the input: lag %d samples (expected 0; non-zero means the delay differs from the reported latency %d)",
		by, lag, VT.latency_at (rate)))
	VT.check (e_l < 1e-6 and e_r < 1e-6, string.format ("%s: equals the input at lag %d: max error %.3g / %.3g (expected < 1e-6)",
		by, lag, e_l, e_r))
end

if not io.open (work .. "/comp.f32", "rb") then
	VT.finish ("analyse")
	return
end

-- Compression on (Threshold -30 dB, ratio 2:1): the -40 dBFS part passes at unity
-- gain, the -6 dBFS part is turned down clearly.
local co_l, co_r, co = read_render ("comp")
if VT.check (#co_l == len, string.format ("%s: length %d samples (expected %d)", co, #co_l, len)) then
	VT.check (all_finite (co_l) and all_finite (co_r), co .. ": finite")
	VT.check (peak (co_l) > 1e-3 and peak (co_r) > 1e-3,
		string.format ("%s: not silent: peaks %.3g / %.3g (expected > 1e-3)", co, peak (co_l), peak (co_r)))
	-- The parts are found in the bounced input itself: the test signal counts
	-- its samples from when Ardour first ran it, and on a busy machine Ardour
	-- has run it a block more or less before the bounce began, which moves the
	-- loud parts by that block within the region. (0-based; the first sample
	-- of the loud sine above half its peak lies at most a few samples in.)
	local onset = nil
	for i = 1, #in_l do
		if math.abs (in_l[i]) > 0.25 then onset = i - 1; break end
	end
	local shift = (onset or 0) - rate // 4
	VT.note (string.format ("%s: the input's first loud part starts at sample %s (at %d as generated: shifted by %d)",
		co, tostring (onset), rate // 4, shift))
	VT.check (onset ~= nil and math.abs (shift) < rate // 16,
		string.format ("%s: the input's loud part within 1/16 s of where it is generated (shifted by %d samples)", co, shift))
	local from = shift - 16                                   -- a margin before the onset found
	local quiet_a, quiet_b = from + rate // 8, from + rate // 4 -- first quiet part, after settling
	local loud_a, loud_b = from + rate * 3 // 4, from + rate    -- end of the first loud part
	local function gain (out, inp, a, b) return db (rms (out, a, b) / rms (inp, a, b)) end
	for _, ch in ipairs ({ { "left", in_l, co_l }, { "right", in_r, co_r } }) do
		local name, inp, out = ch[1], ch[2], ch[3]
		-- The gain over the whole render in 1/8 s (q: the -40 dBFS parts, L: the
		-- -6 dBFS parts), and through the first quiet part in 1/64 s, where
		-- audio the plug-in saw before the render began would still show.
		local seg, fine = {}, {}
		for k = 0, 2 * 8 - 1 do
			local a = k * rate // 8
			seg[#seg + 1] = string.format ("%s%.2f", (k % 8 < 2) and "q" or "L", gain (out, inp, a, a + rate // 8))
		end
		for k = 0, 15 do
			local a = k * rate // 64
			fine[#fine + 1] = string.format ("%.2f", gain (out, inp, a, a + rate // 64))
		end
		VT.note (string.format ("%s %s: gain per 1/8 s, dB: %s", co, name, table.concat (seg, " ")))
		VT.note (string.format ("%s %s: gain per 1/64 s over the first quiet part, dB: %s", co, name, table.concat (fine, " ")))
		local gq = gain (out, inp, quiet_a, quiet_b)
		local gl = gain (out, inp, loud_a, loud_b)
		VT.check (math.abs (gq) < 1.0, string.format ("%s %s: gain below threshold (samples %d..%d) %.2f dB (expected |g| < 1 dB)",
			co, name, quiet_a, quiet_b, gq))
		VT.check (gl < -4.0 and gl > -30.0, string.format ("%s %s: gain above threshold (samples %d..%d) %.2f dB (expected -30 < g < -4 dB)",
			co, name, loud_a, loud_b, gl))
	end
end

VT.finish ("analyse")
