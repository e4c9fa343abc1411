// Placeholder until the receiver model lands.
