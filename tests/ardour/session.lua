-- A headless Ardour session with the plug-in on two tracks, run by ardour7-lua.
-- MORVEK_PHASE selects the step:
--   create  a session at MORVEK_BPM in 4/4 with "lv2", "vst3" and "preset"
--           tracks, all playing the input file
--   export  puts the plug-ins on the tracks, sets the parameters of the first two
--           through Ardour and chooses a factory preset for the third through
--           Ardour's preset list, exports each track MORVEK_EXPORTS times (the
--           others muted), saves
--   reopen  opens the saved session and exports each track once more
-- Ardour 7's headless Lua cannot import audio: the sources and regions are
-- written into the session file between "create" and "export".

local folder  = os.getenv ("MORVEK_SESSION")      -- the session's folder; its name is the session's
local input   = os.getenv ("MORVEK_INPUT")        -- stereo WAV at 48 kHz
local frames  = tonumber (os.getenv ("MORVEK_INPUT_FRAMES"))
local length  = tonumber (os.getenv ("MORVEK_EXPORT_FRAMES"))
local exports = tonumber (os.getenv ("MORVEK_EXPORTS") or "1")
local phase   = os.getenv ("MORVEK_PHASE")
local bpm     = tonumber (os.getenv ("MORVEK_BPM"))
local name    = folder:match ("([^/]+)/*$")
local lv2Uri  = "urn:qm:morvek-underwater-effects"
local vst3Id  = os.getenv ("MORVEK_VST3_ID")
local preset  = "b6c2a1f4-5d0e-4f41-9c39-6a57a5d3e0f1"   -- tests/ardour/float-wav.preset
local factoryPreset = os.getenv ("MORVEK_FACTORY_PRESET")   -- its label, e.g. "003 - Deep Trench"
local tracks  = { "lv2", "vst3", "preset" }

-- The sound in the parameters' own units (a list by its index, a switch 0 or 1).
-- The LFO and the swell follow the song, whose position every export starts
-- from, so that Ardour's pre-roll before an export does not move them on; a
-- shape other than Random, whose sequence each instance seeds itself.
local settings = {
    { "wet", "Wet", 77, 0, 100 }, { "mix", "Mix", 90, 0, 100 }, { "depth", "Depth", 60, 0, 100 },
    { "resonance", "Resonance", 45, 0, 100 }, { "spaceMode", "Reverb Mode", 3, 0, 5 }, { "slope", "Slope", 2, 0, 2 },
    { "wavesDepth", "Waves Depth", 70, 0, 100 }, { "lfoDepth", "LFO Depth", 80, 0, 100 }, { "lfoShape", "LFO Shape", 1, 0, 4 },
    { "lfoSync", "LFO Sync", 1, 0, 1 }, { "lfoDivision", "LFO Division", 7, 0, 16 },
    { "wavesSync", "Waves Sync", 1, 0, 1 }, { "wavesDivision", "Waves Division", 4, 0, 16 },
}

-- Said on stderr, which is not buffered, and with the engine stopped first:
-- Ardour's exit frees its LV2 world under a running engine and may crash,
-- which would otherwise hide the message.
local function fail (message)
    io.stderr:write ("FAIL " .. message .. "\n")
    AudioEngine:stop (false)
    os.exit (1)
end

local function readFile (path)
    local f = assert (io.open (path, "rb"))
    local text = f:read ("*a")
    f:close ()
    return text
end

local function writeFile (path, text)
    local f = assert (io.open (path, "wb"))
    f:write (text)
    f:close ()
end

-- Ardour 7 keeps time in superclock ticks, 282240000 a second.
local function audioTime (samples)
    return "a" .. math.floor (samples * 282240000 / 48000)
end

local function addSourcesAndRegions ()
    local sessionFile = folder .. "/" .. name .. ".ardour"
    local audioFolder = folder .. "/interchange/" .. name .. "/audiofiles/"
    writeFile (audioFolder .. "input.wav", readFile (input))

    local text = readFile (sessionFile)
    -- Ardour reads any text between these elements as an element of its own: none is written.
    local sources = '<Sources>'
    for channel = 0, 1 do
        sources = sources .. string.format ('<Source name="input.wav" type="audio" flags="" id="%d" captured-for="" take-id="" channel="%d" origin="" gain="1"/>', 900001 + channel, channel)
    end
    sources = sources .. '</Sources>'

    local id = 900010
    for _, playlist in ipairs (tracks) do
        id = id + 1
        local region = string.format ('<Region name="input.%s" id="%d" type="audio" muted="0" opaque="1" start="a0" length="%s@a0" layering-index="0" scale-amplitude="1" envelope-active="0" fade-in-active="0" fade-out-active="0" source-0="900001" source-1="900002" master-source-0="900001" master-source-1="900002" channels="2"/>',
                                      playlist, id, audioTime (frames))
        local pattern = '(<Playlist id="%d+" name="' .. playlist .. '" type="audio"[^>]-)/>'
        local replaced
        text, replaced = text:gsub (pattern, '%1>' .. region:gsub ("%%", "%%%%") .. '</Playlist>', 1)
        if replaced ~= 1 then fail ("no playlist " .. playlist .. " in the session file") end
    end

    text = text:gsub ("<Sources/>", sources, 1)
    writeFile (sessionFile, text)
end

local function pluginOn (route)
    local proc = route:nth_plugin (0)
    if proc:isnil () then fail ("no plug-in on " .. route:name ()) end
    return proc
end

-- LV2 parameters are patch properties: Ardour makes them controls of their own.
local function setLv2Parameters (proc, values)
    local automatable = proc:to_automatable ()
    local found = 0
    for param in automatable:all_automatable_params ():iter () do
        if param:type () == 8 then -- PluginPropertyAutomation
            local control = automatable:automation_control (param, false)
            for _, s in ipairs (values) do
                if control:name () == "property-" .. lv2Uri .. ":" .. s[1] then
                    control:set_value (s[3], PBD.GroupControlDisposition.NoGroup)
                    found = found + 1
                end
            end
        end
    end
    if found ~= #values then fail ("found " .. found .. " of the LV2 parameters") end
end

-- VST3 parameters reach Ardour normalised to 0..1; these settings are all
-- linear, a list's entries evenly spaced.
local function setVst3Parameters (proc)
    local plugin = proc:to_insert ():plugin (0)
    local found, n = 0, 0
    for i = 0, plugin:parameter_count () - 1 do
        if plugin:parameter_is_control (i) and plugin:parameter_is_input (i) then
            for _, s in ipairs (settings) do
                if plugin:parameter_label (i) == s[2] then
                    if not ARDOUR.LuaAPI.set_processor_param (proc, n, (s[3] - s[4]) / (s[5] - s[4])) then
                        fail ("Ardour refused " .. s[2])
                    end
                    found = found + 1
                end
            end
            n = n + 1
        end
    end
    if found ~= #settings then fail ("found " .. found .. " of the VST3 parameters") end
end

-- Controls change in the process thread: wait until it has run.
local function settle ()
    if not ARDOUR.LuaAPI.wait_for_process_callback (2, 10000) then fail ("the engine stopped") end
end

-- A factory preset as a user picks it from Ardour's preset list, which sets
-- every sync off, then its LFO and swell synced at the preset's divisions.
local function choosePreset (proc)
    local plugin = proc:to_insert ():plugin (0)
    local record = plugin:preset_by_label (factoryPreset)
    if not record then fail ("Ardour lists no preset " .. factoryPreset) end
    if not plugin:load_preset (record) then fail ("Ardour could not load " .. factoryPreset) end
    settle ()
    setLv2Parameters (proc, { { "lfoSync", "LFO Sync", 1 }, { "wavesSync", "Waves Sync", 1 } })
end

-- Ardour keeps the tempo map in the session file.
local function setTempo ()
    local map = Temporal.TempoMap.fetch_writable ()
    map:set_tempo (Temporal.Tempo (bpm, bpm, 4), Temporal.timepos_t (0))
    Temporal.TempoMap.update (map)
end

local function checkTempo ()
    local found = Temporal.TempoMap.read ():quarters_per_minute_at (Temporal.timepos_t (0))
    if math.abs (found - bpm) > 1e-9 then fail ("the session's tempo is " .. found .. " BPM, not " .. bpm) end
end

-- The switch must show as a switch, the lists in whole steps (Ardour 7 reads no
-- scale points for a patch property, so it cannot name the entries).
local function checkLv2ControlKinds (proc)
    local automatable = proc:to_automatable ()
    local kinds = { on = "toggled", wavesMode = "integer_step", slope = "integer_step", lfoShape = "integer_step", spaceMode = "integer_step" }
    local checked = 0
    for param in automatable:all_automatable_params ():iter () do
        local control = automatable:automation_control (param, false)
        local id = param:type () == 8 and control:name ():match (":([%w]+)$") or nil
        if kinds[id] then
            if not control:desc ()[kinds[id]] then fail (id .. " is not shown as " .. kinds[id]) end
            checked = checked + 1
        end
    end
    if checked ~= 5 then fail ("found " .. checked .. " of the switch and lists") end
end

-- Ardour connects new tracks to the master bus later, in the background: a
-- session saved before that plays nothing. The connections are made here.
local function connectToMaster ()
    local master = Session:master_out ():input ()
    for _, name in ipairs (tracks) do
        local output = Session:route_by_name (name):output ()
        for i = 0, 1 do
            local target = master:audio (i):name ()
            if not output:audio (i):connected_to (target) then
                output:connect (output:audio (i), target, nil)
            end
            if not output:audio (i):connected_to (target) then fail (name .. " is not connected to " .. target) end
        end
    end
end

local function exportEach (tag)
    for _, solo in ipairs (tracks) do
        for _, route in ipairs (tracks) do
            Session:route_by_name (route):mute_control ():set_value (route == solo and 0 or 1, PBD.GroupControlDisposition.NoGroup)
        end
        local function soloed ()
            for _, route in ipairs (tracks) do
                if Session:route_by_name (route):muted () ~= (route ~= solo) then return false end
            end
            return true
        end
        settle ()
        for _ = 1, 50 do
            if soloed () then break end
            settle ()
        end
        if not soloed () then fail ("the mutes did not change for " .. solo) end
        local export = Session:simple_export ()
        export:set_preset (preset)
        export:set_folder (folder .. "/export")
        export:set_name (solo .. "-" .. tag)
        export:set_range (0, length)
        if not export:run_export () then fail ("export " .. solo .. "-" .. tag) end
        export = nil
    end
end

AudioEngine:set_backend ("None (Dummy)", "", "")

if phase == "create" then
    create_session (folder, name, 48000)
    setTempo ()
    for _, track in ipairs (tracks) do
        Session:new_audio_track (2, 2, nil, 1, track, ARDOUR.PresentationInfo.max_order, ARDOUR.TrackMode.Normal, true)
    end
    connectToMaster ()
    Session:save_state ("", false, false, false, false, false)
    close_session ()
    addSourcesAndRegions ()

elseif phase == "export" then
    load_session (folder, name)
    checkTempo ()
    local lv2 = ARDOUR.LuaAPI.new_plugin (Session, lv2Uri, ARDOUR.PluginType.LV2, "")
    local vst3 = ARDOUR.LuaAPI.new_plugin (Session, vst3Id, ARDOUR.PluginType.VST3, "")
    local withPreset = ARDOUR.LuaAPI.new_plugin (Session, lv2Uri, ARDOUR.PluginType.LV2, "")
    if lv2:isnil () or vst3:isnil () or withPreset:isnil () then fail ("Ardour did not load the plug-ins") end
    Session:route_by_name ("lv2"):add_processor_by_index (lv2, 0, nil, true)
    Session:route_by_name ("vst3"):add_processor_by_index (vst3, 0, nil, true)
    Session:route_by_name ("preset"):add_processor_by_index (withPreset, 0, nil, true)
    setLv2Parameters (lv2, settings)
    setVst3Parameters (vst3)
    choosePreset (withPreset)
    settle ()
    lv2, vst3, withPreset = nil, nil, nil
    for round = 1, exports do
        exportEach (tostring (round))
    end
    Session:save_state ("", false, false, false, false, false)
    collectgarbage ()
    close_session ()

elseif phase == "reopen" then
    load_session (folder, name)
    checkTempo ()
    checkLv2ControlKinds (pluginOn (Session:route_by_name ("lv2")))
    pluginOn (Session:route_by_name ("vst3"))
    pluginOn (Session:route_by_name ("preset"))
    exportEach ("reopened")
    collectgarbage ()
    close_session ()

else
    fail ("MORVEK_PHASE must be create, export or reopen")
end
print ("DONE " .. phase)
