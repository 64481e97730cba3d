# Sourced by the comparison scripts: prose_text FILE BYTES writes a text of words in CR LF lines,
# the same every run (a block of about 1 MB, repeated), cut to BYTES.
prose_text() {
    local file=$1 bytes=$2
    awk 'BEGIN {
        srand(7)
        split("the of and to in is was that for on with as by at from his her this which or " \
              "letter morning garden window winter quickly because however Kelvane river " \
              "number 1600 2048 café naïve élan", w, " ")
        n = length(w)
        while (size < 1048576) {
            line = ""
            for (k = 0; k < 6 + int(rand() * 10); k++)
                line = line (k ? " " : "") w[1 + int(rand() * n)]
            line = line ".\r\n"
            printf "%s", line
            size += length(line)
        }
    }' >"$file.block"
    : >"$file"
    while [ "$(stat -c %s "$file")" -lt "$bytes" ]; do
        cat "$file.block" >>"$file"
    done
    truncate -s "$bytes" "$file"
    rm -f "$file.block"
}
