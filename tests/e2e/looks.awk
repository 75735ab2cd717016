# Reads `tmux capture-pane -p -e -N` and prints, for each row, one letter per
# cell for its colours: W white on black, R black on white, G black on green,
# d the terminal's default foreground or background, ? any other; reverse
# video swaps the two.
function look(   f, b) {
    f = rev ? bg : fg; b = rev ? fg : bg
    if (f == "" || b == "") return "d"
    if (f == 7 && b == 0) return "W"
    if (f == 0 && b == 7) return "R"
    if (f == 0 && b == 2) return "G"
    return "?"
}
BEGIN { fg = ""; bg = ""; rev = 0 }
{
    out = ""; s = $0
    while (length(s) > 0) {
        if (substr(s, 1, 2) == "\033[") {
            m = match(s, /^\033\[[0-9;]*[A-Za-z]/)
            seq = substr(s, 3, RLENGTH - 3); final = substr(s, RLENGTH, 1); s = substr(s, RLENGTH + 1)
            if (final != "m") continue
            n = split(seq == "" ? "0" : seq, p, ";")
            for (i = 1; i <= n; i++) {
                v = p[i] + 0
                if (v == 0) { fg = ""; bg = ""; rev = 0 }
                else if (v == 7) rev = 1
                else if (v == 27) rev = 0
                else if (v >= 30 && v <= 37) fg = v - 30
                else if (v >= 90 && v <= 97) fg = v - 90
                else if (v == 39) fg = ""
                else if (v >= 40 && v <= 47) bg = v - 40
                else if (v >= 100 && v <= 107) bg = v - 100
                else if (v == 49) bg = ""
                else if (v == 38 || v == 48) { if (p[i+1] == 5) { c = p[i+2] % 8; if (v == 38) fg = c; else bg = c; i += 2 } }
            }
            continue
        }
        if (substr(s, 1, 1) == "\033") { s = substr(s, 2); continue }
        c = substr(s, 1, 1)
        # a UTF-8 character is one cell
        if (c ~ /[\200-\277]/) { s = substr(s, 2); continue }
        out = out look(); s = substr(s, 2)
    }
    print out
}
