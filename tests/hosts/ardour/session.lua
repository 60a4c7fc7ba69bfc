-- SPDX-License-Identifier: MIT
-- An Ardour session with one MIDI track carrying Morvane, driven line by line
-- from standard input by the tests' Python side (run with ardour7-lua). Every
-- command is answered with one line that begins "@ ok" or "@ error", so the
-- replies stand out among Ardour's own messages.
--
-- Commands:
--   new DIR NAME BACKEND   create the session, add the track and the plug-in
--   open DIR NAME BACKEND  load a saved session and find the plug-in again
--   set INDEX VALUE        set a parameter (0 to 1)
--   get INDEX              read a parameter
--   program LABEL          select the plug-in program with this name
--   names                  the names of all programs, one reply field each
--   save-preset LABEL      store the current program as a user preset
--   load-preset LABEL      load a user preset into the current program
--   save                   save the session
--   close                  close the session
-- BACKEND is "jack" (MIDI ports on the running JACK server) or "dummy".

local TRACK = "morvane"
local PROGRAMS = 128

local session, insert, plugin

local function midi(n)
  return ARDOUR.ChanCount(ARDOUR.DataType("midi"), n)
end

local function set_backend(which)
  if AudioEngine:running() then return end
  local ok
  if which == "jack" then
    ok = AudioEngine:set_backend("JACK", "ardour", "")
  else
    ok = AudioEngine:set_backend("None (Dummy)", "", "")
  end
  assert(ok and not ok:isnil(), "backend " .. which .. " could not be started")
end

-- The first processor of the track that is a plug-in insert is ours.
local function find_plugin(route)
  local i = 0
  while true do
    local proc = route:nth_plugin(i)
    if proc:isnil() then break end
    local pi = proc:to_insert()
    if not pi:isnil() and pi:plugin(0):name() == "Morvane" then return pi end
    i = i + 1
  end
  error("no Morvane on track " .. TRACK)
end

-- A change Ardour hands to the engine is only certain to have been seen
-- once a process cycle has run.
local function settle()
  ARDOUR.LuaAPI.wait_for_process_callback(2, 2000)
end

local function adopt(s)
  session = s
  local route = s:route_by_name(TRACK)
  assert(not route:isnil(), "no track " .. TRACK)
  insert = find_plugin(route)
  plugin = insert:plugin(0)
  return route
end

local function preset(label)
  local r = plugin:preset_by_label(label)
  assert(r and r.valid, "no preset or program named '" .. label .. "'")
  return r
end

local commands = {}

function commands.new(dir, name, backend)
  set_backend(backend)
  local s = create_session(dir, name, 48000)
  assert(s, "could not create the session in " .. dir)
  local tracks = s:new_midi_track(midi(1), midi(1), false, ARDOUR.PluginInfo(), nil, nil, 1, TRACK,
    ARDOUR.PresentationInfo.max_order, ARDOUR.TrackMode.Normal, false, false)
  local track = tracks:front()
  local proc = ARDOUR.LuaAPI.new_plugin(s, "Morvane", ARDOUR.PluginType.LXVST, "")
  assert(not proc:isnil(), "Ardour did not find Morvane (was it scanned? is LXVST_PATH set?)")
  assert(track:add_processor_by_index(proc, 0, nil, true) == 0, "the plug-in was not added")
  -- Live input passes through the plug-in with the transport stopped.
  track:monitoring_control():set_value(ARDOUR.MonitorChoice.MonitorInput,
    PBD.GroupControlDisposition.NoGroup)
  adopt(s)
  settle()
  assert(AudioEngine:running(), "the audio engine stopped")
  -- The track's port names, for the tests' JACK client to connect to.
  return track:input():midi(0):name() .. "\t" .. track:output():midi(0):name()
end

function commands.open(dir, name, backend)
  set_backend(backend)
  local s = load_session(dir, name)
  assert(s, "could not load the session " .. name .. " from " .. dir)
  adopt(s)
  settle()
  assert(AudioEngine:running(), "the audio engine stopped")
  return ""
end

function commands.set(index, value)
  local ok = ARDOUR.LuaAPI.set_plugin_insert_param(insert, tonumber(index), tonumber(value))
  assert(ok, "parameter " .. index .. " was not set")
  settle()
  return ""
end

function commands.get(index)
  local value, ok = ARDOUR.LuaAPI.get_plugin_insert_param(insert, tonumber(index), false)
  return string.format("%.9g", value)
end

function commands.program(label)
  assert(plugin:load_preset(preset(label)), "program '" .. label .. "' was not loaded")
  settle()
  return ""
end

function commands.names()
  local uid = plugin:unique_id()
  local out = {}
  for i = 0, PROGRAMS - 1 do
    local r = plugin:preset_by_uri(string.format("VST:%s:%04d", uid, i))
    out[#out + 1] = r and r.label or "?"
  end
  return table.concat(out, "\t")
end

function commands.save_preset(label)
  local r = plugin:save_preset(label)
  assert(r and r.valid, "the user preset was not saved")
  return r.uri
end

function commands.load_preset(label)
  assert(plugin:load_preset(preset(label)), "preset '" .. label .. "' was not loaded")
  settle()
  return ""
end

function commands.save()
  assert(session:save_state("", false, false, false, false, false) == 0, "save failed")
  return ""
end

function commands.close()
  session:close()
  session, insert, plugin = nil, nil, nil
  return ""
end

io.stdout:setvbuf("line")
print("@ ok ready")
for line in io.lines() do
  local words = {}
  -- Tab-separated, so that names may contain spaces.
  for w in (line .. "\t"):gmatch("([^\t]*)\t") do words[#words + 1] = w end
  local name = table.remove(words, 1)
  if name == "quit" then break end
  local fn = commands[(name or ""):gsub("-", "_")]
  if not fn then
    print("@ error unknown command " .. tostring(name))
  else
    local ok, result = pcall(fn, table.unpack(words))
    if ok then
      print("@ ok " .. (result or ""))
    else
      print("@ error " .. tostring(result):gsub("\n", " "))
    end
  end
end
