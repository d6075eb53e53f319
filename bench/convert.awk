# The ledger description written in awk the way a user would: drop the lines holding a
# heading, rule, total or footer phrase, keep the customer from its heading line, cut six
# fields from every other line. Run with: mawk -f convert.awk report.txt > out.csv
BEGIN {
  n = split("ACCOUNTS RECEIVABLE LEDGER|RUN DATE|=====|DESCRIPTION|-----|CUSTOMER TOTAL|CONTINUED ON NEXT PAGE|END OF REPORT|GRAND TOTAL", phrase, "|")
  RS = "\r?\n"; ORS = "\r\n"; customer = ""
}
function trim(s) { sub(/^ +/, "", s); sub(/ +$/, "", s); return s }
function num(s) { s = trim(s); gsub(/[^-.0-9]/, "", s); return s == "" ? "0" : s }
{
  line = $0
  t = line; gsub(/[ \t]/, "", t)
  if (t == "") next
  up = toupper(line)
  for (i = 1; i <= n; i++) if (index(up, phrase[i])) next
  if (index(up, "CUSTOMER:")) { customer = trim(substr(up, 11, 40)); next }
  print "\"" customer "\",\"" trim(substr(line, 1, 10)) "\",\"" trim(substr(line, 12, 9)) "\",\"" \
        trim(substr(line, 22, 40)) "\"," num(substr(line, 63, 5)) "," num(substr(line, 68, 15)) "," \
        num(substr(line, 83, 14))
}
