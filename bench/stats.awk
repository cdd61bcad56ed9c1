# Reads one number per line; prints "min median max" with the given printf format (-v fmt=...).
{ values[NR] = $1 + 0 }
END {
    if (NR == 0) { print "-"; exit }
    n = NR
    # Insertion sort: a handful of runs at most.
    for (i = 2; i <= n; i++) {
        v = values[i]
        for (j = i - 1; j >= 1 && values[j] > v; j--) values[j + 1] = values[j]
        values[j + 1] = v
    }
    median = (n % 2) ? values[(n + 1) / 2] : (values[n / 2] + values[n / 2 + 1]) / 2
    if (fmt == "") fmt = "%.1f"
    printf(fmt "/" fmt "/" fmt "\n", values[1], median, values[n])
}
