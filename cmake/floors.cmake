# The plugin's floors, lowest first. Each may include, and call, only its own code and that
# of the floors below it: the libraries are built from this list, and the suite checks every
# include in the floors against it.
set(QUIVERNA_FLOORS host haptics game plugin)
# Test and development infrastructure, which no floor may include.
set(QUIVERNA_OFF_FLOORS sim tests bench)
