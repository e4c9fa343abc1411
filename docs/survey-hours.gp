# The survey's strip of 24 hours, drawn from an activity log (telvyra --log FILE): the minutes on
# the air in each of the 24 hours up to the log's newest transmission, one bar an hour, in the
# local time the log was written in. A transmission counts in the hour it began.
#
#   gnuplot -c survey-hours.gp heard.csv [picture.png [FREQUENCY_HZ]]
#
# FREQUENCY_HZ, such as 146520000, draws that frequency alone. Rows that do not read as the
# log's (the heading, a cut last line) are passed over. gnuplot is Debian's gnuplot-nox.

if (ARGC < 1) {
    print "usage: gnuplot -c survey-hours.gp LOG [PICTURE.png [FREQUENCY_HZ]]"
    exit status 2
}
log = ARG1
picture = ARGC >= 2 ? ARG2 : "survey-hours.png"
only = ARGC >= 3 ? real(ARG3) : 0

set datafile separator ","
# The start, 2026-12-24T14:58:42+01:00, as seconds of its own local clock; anything else is no
# number, and its row is passed over.
is_start(s) = strlen(s) == 25 && s[5:5] eq "-" && s[11:11] eq "T" && s[20:20] ne ""
started(c) = is_start(strcol(c)) ? strptime("%Y-%m-%dT%H:%M:%S", strcol(c)[1:19]) : NaN
# A column that is missing or not a number would make gnuplot drop the point, splitting the
# hours' sums where it stands: it counts as nothing instead.
number(c) = valid(c) ? column(c) : NaN
counted(c) = only == 0 || number(3) == only ? number(c) : NaN

stats log using (started(1)) nooutput
if (!exists("STATS_max")) {
    print log . ": no transmissions in it"
    exit status 1
}
hour = 3600
end_hour = floor(STATS_max / hour) * hour + hour
first_hour = end_hour - 24 * hour
# A row outside the 24 hours, or one passed over, adds nothing to the first hour.
inside(t) = t == t && t >= first_hour && t < end_hour
hour_of(t) = inside(t) ? floor(t / hour) * hour + hour / 2 : first_hour + hour / 2
minutes(c) = (m = counted(c) / 60, m == m && m >= 0 && inside(started(1)) ? m : 0)

set terminal png size 900,300
set output picture
set title sprintf("Time on the air, the 24 hours to %s%s", strftime("%Y-%m-%d %H:%M", end_hour), \
                  only == 0 ? "" : sprintf(", %.4f MHz", only / 1e6))
set xdata time
set format x "%H"
set xrange [first_hour:end_hour]
set xtics hour * 2
set yrange [0:*]
set ylabel "minutes"
set boxwidth hour * 0.9 absolute
set style fill solid 0.8
set key off
plot log using (hour_of(started(1))):(minutes(2)) smooth frequency with boxes
