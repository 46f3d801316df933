# Filled in by the service emulator.
