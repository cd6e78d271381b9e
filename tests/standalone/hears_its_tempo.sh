#!/usr/bin/env bash
# The tempo set in the Standalone's title bar is the one the plug-in hears, and
# a restart finds it. Under a dummy JACK server, bursts go through the hall
# with its pre-delay synced to a sixteenth note: 125 ms at the 120 BPM of a
# first start, 250 ms once the 60 BPM typed into the tempo is restored.
set -euo pipefail
standalone="$1"
sound_keeper="$2"
source "$(dirname "$0")/session.sh"

rate=44100
start_display
start_jack "$rate"
unmute_input
"$sound_keeper" "$settings" preDelaySync=1 spaceMode=0 || fail "could not keep a sound in the settings file"

# A 10 ms burst every 2 s; the short hall has faded before the next.
sox -n -r "$rate" -c 2 -b 24 "$work/burst.wav" synth 0.01 sine 500 gain -6 pad 0.3 1.69
sox "$work/burst.wav" "$work/bursts.wav" repeat 14

# hall_lead FILE: for each burst heard whole in the file, how many dB louder it
# comes back 260 to 350 ms after its start than 150 to 240 ms after; the median
# of the bursts, over which a period the dummy driver drops or repeats is lost.
# A burst starts above -16 dBFS after 100 ms below, where the hall stays.
hall_lead() {
    sox "$1" -t dat - | awk -v rate="$rate" '
        /^;/ { next }
        { power[n] = $2 * $2 + $3 * $3
          loud = $2 * $2 >= 0.16 * 0.16 || $3 * $3 >= 0.16 * 0.16
          if (loud) { if (n >= 0.1 * rate && n - last > 0.1 * rate) starts[bursts++] = n; last = n }
          n++ }
        function level(from, to,   i, sum) { for (i = from; i < to; i++) sum += power[i]; return 10 * log(sum / (to - from) + 1e-20) / log(10) }
        END {
            for (b = 0; b < bursts; b++) {
                s = starts[b]
                if (s + 0.6 * rate > n) continue
                leads[m++] = level(s + 0.26 * rate, s + 0.35 * rate) - level(s + 0.15 * rate, s + 0.24 * rate)
            }
            if (m == 0) exit 1
            for (i = 0; i < m; i++) for (j = i + 1; j < m; j++) if (leads[j] < leads[i]) { t = leads[i]; leads[i] = leads[j]; leads[j] = t }
            printf "%.1f\n", leads[int(m / 2)]
        }'
}

# listen NAME: the hall's lead (see above) in 7 s of bursts played into the running app.
listen() {
    play_into_app "$work/bursts.wav"
    record_app 7 "$work/$1.wav"
    kill "$player"
    hall_lead "$work/$1.wav" || fail "$1: no whole burst came out of the Standalone"
}

saved_tempo() { grep -o '<VALUE name="tempo" val="[^"]*"' "$settings" 2>/dev/null | sed 's/.*val="\([^"]*\)"/\1/'; }
tempo_saved() { awk -v saved="$(saved_tempo)" -v wanted="$1" 'BEGIN { exit !(saved != "" && saved == wanted) }'; }

# Types the tempo into its box, right of JUCE's options button in the title bar.
# A freshly shown window may miss the first pointer events, so the typing is
# repeated until the app has written the tempo into its settings by itself.
type_tempo_until_saved() {
    attempt() {
        xdotool mousemove --window "$(app_window)" 110 15 click 1
        xdotool type --delay 50 "$1"
        xdotool key Return
        wait_for 6 tempo_saved "$1"
    }
    wait_for 40 attempt "$1" || fail "no tempo typed into the title bar was saved (the saved tempo stays \"$(saved_tempo)\")"
}

start_app "$standalone"
wait_for_client
first=$(listen first-start)
type_tempo_until_saved 60
end_app TERM

start_app "$standalone"
wait_for_client
restarted=$(listen restarted)
end_app TERM
echo "the hall's lead 260-350 ms over 150-240 ms after a burst: $first dB at the first start, $restarted dB after 60 BPM was set and the app restarted (saved tempo $(saved_tempo))"

# At 125 ms the hall fills both spans and fades (a lead below 0 dB), at 250 ms
# only the later (renders give about -3 dB and +45 dB).
awk -v lead="$first" 'BEGIN { exit !(lead < 10) }' || fail "at the first start the pre-delay is not 125 ms (120 BPM): the hall's lead is $first dB"
awk -v lead="$restarted" 'BEGIN { exit !(lead > 20) }' || fail "after the restart the pre-delay is not 250 ms (60 BPM): the hall's lead is $restarted dB"
echo "ok: the plug-in hears the tempo set in the title bar, 120 BPM before, and a restart keeps it"
