unit nest;
interface
type
  rfunc1r  = Function(x : ArbFloat): ArbFloat;
  rfunc1rn = Function(x : ArbFloat): ArbFloat is nested; { local }
  TProc = procedure Is Nested;
  TAlias = rfunc1r;
implementation
type
  TCF = function(n: Integer): ArbFloat is nested;
end.
