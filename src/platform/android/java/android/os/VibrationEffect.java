package android.os;

/** A vibration pattern: off and on durations in milliseconds, starting with off. */
public final class VibrationEffect {
    private final long[] timings;
    private final int repeat;

    private VibrationEffect(long[] timings, int repeat) {
        this.timings = timings.clone();
        this.repeat = repeat;
    }

    /** repeat: the index to start again from after the last timing, or -1 to play once. */
    public static VibrationEffect createWaveform(long[] timings, int repeat) {
        if (timings == null) throw new NullPointerException("timings");
        boolean anyNonZero = false;
        for (long t : timings) {
            if (t < 0) throw new IllegalArgumentException("timings must all be >= 0");
            anyNonZero |= t > 0;
        }
        if (!anyNonZero) throw new IllegalArgumentException("at least one timing must be non-zero");
        if (repeat < -1 || repeat >= timings.length) {
            throw new IllegalArgumentException("repeat index must be within the bounds of the timings array (timings.length="
                + timings.length + ", index=" + repeat + ")");
        }
        return new VibrationEffect(timings, repeat);
    }

    public long[] timings() { return timings.clone(); }
    public int repeatIndex() { return repeat; }
}
