"""Milk withdrawal times from residue-depletion studies (TTSC, TSC, SCPM, SCLR).

Times are in the unit of the study's sampling times (hours after the last treatment, or milking
numbers); concentrations, MRL and LOQ share the study's concentration unit; the CV is a fraction
(-1: computed from the replicates). Tables are pandas DataFrames where pandas is installed,
otherwise dicts of lists.
"""
import os
from typing import Any, Literal, Mapping, Optional, Sequence, Union

__version__: str

Table = Any  # a pandas.DataFrame, or a dict of column name -> list without pandas
MethodName = Literal["ttsc", "tsc", "scpm", "sclr", "total"]

class Error(ValueError):
    """A refusal by Clearance, with the program's message."""

class DatasetError(Error):
    """A study that the reader refuses, with the reason."""

class Refused(Error):
    """A run that a check of the method refused."""
    messages: list[str]

class Dataset:
    @staticmethod
    def from_frame(
        frame: Union[Mapping[str, Sequence[Any]], Any],
        *,
        mrl: float,
        loq: float,
        cv: float = -1.0,
        animal: str = "animal",
        time: str = "time",
        concentration: str = "concentration",
        experiment: str = "",
        date: str = "",
        species: str = "",
        name: str = "",
    ) -> Dataset: ...
    @property
    def name(self) -> str: ...
    @property
    def experiment(self) -> str: ...
    @property
    def date(self) -> str: ...
    @property
    def species(self) -> str: ...
    @property
    def animals(self) -> int: ...
    @property
    def replicates(self) -> int: ...
    @property
    def mrl(self) -> float: ...
    @property
    def loq(self) -> float: ...
    @property
    def cv(self) -> float: ...
    def to_frame(self) -> Table: ...

class Result:
    @property
    def method(self) -> MethodName: ...
    @property
    def withdrawal_time(self) -> Optional[float]: ...
    @property
    def text(self) -> Union[str, Table]: ...
    @property
    def kind(self) -> Union[str, Table]: ...
    @property
    def value(self) -> float: ...
    @property
    def messages(self) -> list[str]: ...
    @property
    def status(self) -> str: ...
    @property
    def table(self) -> Optional[Table]: ...
    @property
    def fits(self) -> Optional[Table]: ...
    @property
    def safe_times(self) -> Optional[Table]: ...
    @property
    def animals_used(self) -> Union[int, dict[str, int]]: ...

class Factor:
    @property
    def k(self) -> float: ...
    @property
    def t_quantile(self) -> float: ...
    @property
    def delta(self) -> float: ...
    @property
    def df(self) -> int: ...
    def __float__(self) -> float: ...

def read_zev(path: Union[str, os.PathLike[str]]) -> Dataset: ...
def read_zev_bytes(data: bytes, name: str = "") -> Dataset: ...
def analyze(
    study: Union[Dataset, str, os.PathLike[str]],
    *,
    method: MethodName = "total",
    confidence: Literal[95, 99] = 95,
    tank: int = 1,
    tmax: Optional[float] = None,
    monotonic: bool = True,
    lognormal: bool = True,
    fits: Literal["ml", "classic"] = "ml",
    factor: Literal["specified", "exact"] = "specified",
) -> Result: ...
def factor(n: int, confidence: Literal[95, 99] = 95, tank: int = 1,
           factor: Literal["specified", "exact"] = "specified") -> Factor: ...
