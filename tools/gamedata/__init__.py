"""Contributors to the sample game directory; see mkgame.py."""
