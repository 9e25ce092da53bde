"""The generator of the database tables: `python -m generator --data <folder> [--check]`."""
