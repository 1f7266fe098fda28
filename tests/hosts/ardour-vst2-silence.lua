-- Headless Ardour with the dummy backend: noise goes into the VST2 build on one track and
-- straight out on another; while the transport rolls with the preview idle, the plug-in's
-- track must stay exactly silent and the other must not.
local dir = os.getenv ("CORVANE_SESSION_DIR")

AudioEngine:set_backend ("None (Dummy)", "", "")
AudioEngine:start (false)
local s = create_session (dir, "corvane", 48000)

local function noisy_track (name)
  local t = s:new_audio_track (2, 2, nil, 1, name, ARDOUR.PresentationInfo.max_order, ARDOUR.TrackMode.Normal, true, false):front ()
  local noise = ARDOUR.LuaAPI.new_luaproc (s, "ACE Noise")
  assert (not noise:isnil (), "the noise generator was not found")
  assert (t:add_processor_by_index (noise, 0, nil, true) == 0, "the noise generator could not be added")
  return t
end

local plugged, control = noisy_track ("Library"), noisy_track ("Noise")
local p = ARDOUR.LuaAPI.new_plugin (s, "Corvane", ARDOUR.PluginType.LXVST, "")
assert (not p:isnil (), "the VST2 plug-in was not found")
assert (plugged:add_processor_by_index (p, 1, nil, true) == 0, "the plug-in could not be added")

for _, t in ipairs ({ plugged, control }) do t:peak_meter ():reset_max () end
s:request_roll (ARDOUR.TransportRequestSource.TRS_UI)
ARDOUR.LuaAPI.usleep (3000000)
local rolled = s:transport_sample ()
s:request_stop (false, false, ARDOUR.TransportRequestSource.TRS_UI)
ARDOUR.LuaAPI.usleep (200000)
assert (rolled > 48000, "the transport did not roll")

-- The loudest sample since the reset, held in dB; exact silence reads as minus infinity.
local function loudest (t)
  local m = t:peak_meter ()
  return math.max (m:meter_level (0, ARDOUR.MeterType.MeterMaxPeak), m:meter_level (1, ARDOUR.MeterType.MeterMaxPeak))
end
local silent, noisy = loudest (plugged), loudest (control)
print ("ardour: peaks " .. silent .. " dBFS with the plug-in, " .. noisy .. " dBFS without")
assert (noisy > -40, "the noise did not reach the meters")
assert (silent == -math.huge, "the plug-in's track is not silent")
close_session ()
print ("ardour: rolled " .. rolled .. " samples, exact silence from the plug-in")
