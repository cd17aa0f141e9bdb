# /proc/PID/smaps summed by what is mapped: "resident kB, private dirty kB, name"
# per file (the program's own mappings one by one, with their offsets), the heap,
# the stack and the anonymous rest.
/^[0-9a-f]+-[0-9a-f]+ / {
  name = ($6 == "" ? "[anon]" : $6)
  if (name == program) name = name " " $2 " " $3
  next
}
/^Rss:/ { rss[name] += $2 }
/^Private_Dirty:/ { dirty[name] += $2 }
END { for (n in rss) if (rss[n] > 0) printf "%6d %6d %s\n", rss[n], dirty[n], n }
