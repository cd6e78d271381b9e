# Gives the LV2 bundle the factory presets: their data beside the manifest and
# their entries at its end, after what JUCE's helper has just written there.
# -DBUNDLE=<the .lv2 folder> -DPRESETS=<folder of manifest-presets.ttl and presets.ttl>
file(COPY_FILE "${PRESETS}/presets.ttl" "${BUNDLE}/presets.ttl" ONLY_IF_DIFFERENT)
file(READ "${PRESETS}/manifest-presets.ttl" entries)
file(APPEND "${BUNDLE}/manifest.ttl" "\n${entries}")
